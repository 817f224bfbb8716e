#include "deform_support/TplConstraintEdge_Ver0.h"

#include <cmath>
#include <string>

#include <arbex/TplCurveI.h>
#include <arbex/TplSurfaceI.h>
#include <flexora/ConstraintRecords.h>
#include <numerix/LoggerI.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

namespace {

constexpr const char* kTraceKey = "Arbex::TplConstraintEdge_Ver0::getConstraint";
constexpr double kTiny = 2.220446049250313e-16;

bool usable(const TplDeformSupportOperator::FaceMap* faces) { return faces && !faces->empty(); }

// v / |v| into out; false (out untouched) below the double epsilon.
bool normalised(const Numerix::PointT<double, 3>& v, Numerix::PointT<double, 3>& out) {
    const double len = v.length();
    if (len < kTiny) return false;
    out = v / len;
    return true;
}

} // namespace

TplConstraintEdge_Ver0::TplConstraintEdge_Ver0(const TplEdgeI& source, const TplEdgeI* target,
                                               Numerix::EDirection direction,
                                               const TplDeformSupportOperator::FaceMap* sourceFaces,
                                               const TplDeformSupportOperator::FaceMap* targetFaces)
    : TplWrappedConstraintEdge(source, true), m_sourceFaces(sourceFaces), m_targetFaces(targetFaces) {
    m_source = resolveConstraintSide(source, sourceFaces);
    m_range = m_source.range;
    m_sense = m_source.direction ? Numerix::eBackward : Numerix::eForward;
    if (!target) return;
    m_target = resolveConstraintSide(*target, targetFaces);
    m_hasTarget = true;
    m_reversed = (direction == Numerix::eForward ? 0 : 1) ^ m_source.direction ^ m_target.direction;
}

TplConstraintEdge_Ver0::~TplConstraintEdge_Ver0() = default;

double TplConstraintEdge_Ver0::mapToTarget(double t) const {
    const double lo = m_source.range.getLower();
    double x = (t - lo) / std::fabs(m_source.range.getUpper() - lo);
    if (m_reversed) x = 1.0 - x;
    const double tlo = m_target.range.getLower(), thi = m_target.range.getUpper();
    if (x >= 1.0) return thi;
    if (x <= 0.0) return tlo;
    return tlo + std::fabs(thi - tlo) * x;
}

ETplReturn TplConstraintEdge_Ver0::getConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                                 const double* tolerance, Numerix::EContinuity& achieved,
                                                 Flexora::G3SourceInfoS& source,
                                                 Flexora::G3TargetInfoS& target) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool traced = logger.isEnabled(kTraceKey);
    const std::wstring key(kTraceKey, kTraceKey + std::char_traits<char>::length(kTraceKey));
    if (traced) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", key.c_str());
        logger.printLine(eLogLevelInfo, L"parameter:%.6f", t);
    }
    const ETplReturn st = constraint(t, continuity, searchRadius, tolerance, achieved, source, target, traced);
    if (traced) {
        logger.printLine(eLogLevelInfo, L"return status:%d", static_cast<int>(st));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", key.c_str());
    }
    return st;
}

ETplReturn TplConstraintEdge_Ver0::constraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                              const double* tolerance, Numerix::EContinuity& achieved,
                                              Flexora::G3SourceInfoS& source, Flexora::G3TargetInfoS& target,
                                              bool traced) const {
    if (continuity >= Numerix::eG2 || continuity < Numerix::eG0) return eTplOutOfRange;
    const double lo = m_source.range.getLower(), hi = m_source.range.getUpper();
    if (!(t >= lo && t <= hi)) {
        if (traced) GetLogger(nullptr).printLine(eLogLevelFailure, L"outrange. range:%.6f to %.6f", lo, hi);
        return eTplOutsideSource;
    }
    achieved = continuity;

    if (m_hasTarget) {
        const double tm = mapToTarget(t);
        if (m_target.onSurface) {
            double uv[3] = {0.0, 0.0, 0.0};
            if (m_target.uvCurve->evalPoint(tm, uv) != 0) return eTplOtherFailure;
            if (achieved == Numerix::eG0) {
                if (m_target.surface->evalPoint(uv[0], uv[1], target.point) != 0) return eTplOtherFailure;
            } else {
                Numerix::PointT<double, 3> rows[3];
                if (m_target.surface->evalDerivatives(rows, uv[0], uv[1], 1, -1, -1) != 0) return eTplOtherFailure;
                target.point = rows[0];
                if (!normalised(rows[1].cross(rows[2]), target.normal)) achieved = Numerix::eG0;
            }
        } else {
            if (m_target.curve->evalPoint(tm, target.point) != 0) return eTplOtherFailure;
            if (achieved > Numerix::eG0 && usable(m_targetFaces)) {
                Flexora::G3SourceInfoS scratch;
                const ETplReturn st = touchedFaceConstraint(target.point, *m_targetFaces, searchRadius, tolerance,
                                                            continuity, achieved, scratch);
                if (st < 0) return st;
                if (achieved == Numerix::eG1)
                    achieved = normalised(scratch.uVector.cross(scratch.vVector), target.normal) ? Numerix::eG1
                                                                                                  : Numerix::eG0;
            } else {
                achieved = Numerix::eG0;
            }
        }
    }

    if (m_source.onSurface) {
        double uv[3] = {0.0, 0.0, 0.0};
        if (m_source.uvCurve->evalPoint(t, uv) != 0) return eTplOtherFailure;
        if (achieved == Numerix::eG0) {
            if (m_source.surface->evalPoint(uv[0], uv[1], source.point) != 0) return eTplOtherFailure;
        } else {
            Numerix::PointT<double, 3> rows[3];
            if (m_source.surface->evalDerivatives(rows, uv[0], uv[1], 1, -1, -1) != 0) return eTplOtherFailure;
            source.point = rows[0];
            source.uVector = rows[1];
            source.vVector = rows[2];
        }
    } else {
        Numerix::PointT<double, 3> onCurve;
        if (m_source.curve->evalPoint(t, onCurve) != 0) return eTplOtherFailure;
        source.point = onCurve;
        if (achieved == Numerix::eG0 || !usable(m_sourceFaces)) {
            achieved = Numerix::eG0;
        } else {
            const ETplReturn st = touchedFaceConstraint(onCurve, *m_sourceFaces, searchRadius, tolerance, continuity,
                                                        achieved, source);
            if (st < 0) return st;
            source.point = onCurve;
        }
    }

    if (!m_hasTarget) {
        target.point = source.point;
        if (achieved > Numerix::eG0 && !normalised(source.uVector.cross(source.vVector), target.normal))
            achieved = Numerix::eG0;
    }
    return eTplSuccess;
}

ETplReturn TplConstraintEdge_Ver0::fillFrame(const ConstraintSideCurveS& side, double s,
                                             const TplDeformSupportOperator::FaceMap* faces, double searchRadius,
                                             const double* tolerance, Numerix::EContinuity& achieved,
                                             ConstraintFrameS& frame) const {
    if (side.onSurface) {
        double uv[3] = {0.0, 0.0, 0.0};
        if (side.uvCurve->evalPoint(s, uv) != 0) return eTplOtherFailure;
        if (achieved != Numerix::eG0 && achieved != Numerix::eG1) return eTplWrongDimension;
        if (side.surface->evalPoint(uv[0], uv[1], frame.position) != 0) return eTplOtherFailure;
        if (achieved == Numerix::eG0) return eTplSuccess;
        if (side.surface->evalNormal(uv[0], uv[1], frame.normal) != 0) return eTplOtherFailure;
        Numerix::PointT<double, 3> d;
        if (side.curve->evalDeriv1(s, d, -1) != 0) return eTplOtherFailure;
        if (!normalised(d, frame.tangent)) frame.tangent = d;
        return eTplSuccess;
    }
    if (side.curve->evalPoint(s, frame.position) != 0) return eTplOtherFailure;
    if (achieved > Numerix::eG0 && usable(faces)) {
        Flexora::G3SourceInfoS scratch;
        const ETplReturn st =
            touchedFaceConstraint(frame.position, *faces, searchRadius, tolerance, achieved, achieved, scratch);
        if (st < 0) return st;
        if (achieved == Numerix::eG1) {
            Numerix::PointT<double, 3> d;
            if (side.curve->evalDeriv1(s, d, -1) != 0) return eTplOtherFailure;
            const Numerix::PointT<double, 3> n = scratch.uVector.cross(scratch.vVector);
            if (!normalised(n, frame.normal)) frame.normal = n;
            if (!normalised(d, frame.tangent)) frame.tangent = d;
        }
    } else {
        achieved = Numerix::eG0;
    }
    return eTplSuccess;
}

ETplReturn TplConstraintEdge_Ver0::getFrameConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                                      const double* tolerance, Numerix::EContinuity& achieved,
                                                      ConstraintFrameS& source, ConstraintFrameS& target) const {
    if (continuity > Numerix::eG1 || continuity < Numerix::eG0) return eTplOutOfRange;
    const double lo = m_source.range.getLower(), hi = m_source.range.getUpper();
    if (!(t >= lo && t <= hi)) return eTplOutsideSource;
    achieved = continuity;
    if (m_hasTarget) {
        const ETplReturn st =
            fillFrame(m_target, mapToTarget(t), m_targetFaces, searchRadius, tolerance, achieved, target);
        if (st < 0) return st;
    }
    const ETplReturn st = fillFrame(m_source, t, m_sourceFaces, searchRadius, tolerance, achieved, source);
    if (st < 0) return st;
    if (!m_hasTarget) target = source;
    return eTplSuccess;
}

} // namespace Arbex
