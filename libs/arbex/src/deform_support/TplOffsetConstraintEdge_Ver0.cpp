#include "deform_support/TplOffsetConstraintEdge_Ver0.h"

#include <stdexcept>

#include <arbex/TplCurveI.h>
#include <arbex/TplSurfaceI.h>
#include <flexora/ConstraintRecords.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

namespace {

constexpr double kTiny = 2.220446049250313e-16;

bool usable(const TplDeformSupportOperator::FaceMap* faces) { return faces && !faces->empty(); }

} // namespace

TplOffsetConstraintEdge_Ver0::TplOffsetConstraintEdge_Ver0(const TplEdgeI& edge, int mode, const double* offset,
                                                           const TplDeformSupportOperator::FaceMap* faces)
    : TplWrappedConstraintEdge(edge, false), m_faces(faces), m_mode(mode) {
    m_info = resolveConstraintSide(edge, faces);
    if (m_info.onSurface && m_info.side == eFaceSideUnknown) throw std::runtime_error("face of unknown side");
    m_range = m_info.range;
    m_sense = m_info.direction ? Numerix::eBackward : Numerix::eForward;
    if (mode == 1) {
        m_length = offset[0];
        return;
    }
    const Numerix::PointT<double, 3> v(offset[0], offset[1], offset[2]);
    const double len = v.length();
    if (len >= kTiny) {
        m_length = len;
        m_direction = v / len;
    }
}

TplOffsetConstraintEdge_Ver0::~TplOffsetConstraintEdge_Ver0() = default;

ETplReturn TplOffsetConstraintEdge_Ver0::getConstraint(double t, Numerix::EContinuity requested, double searchRadius,
                                                       const double* tolerance, Numerix::EContinuity& achieved,
                                                       Flexora::G3SourceInfoS& source,
                                                       Flexora::G3TargetInfoS& target) const {
    if (requested > Numerix::eG1 || requested < Numerix::eG0) return eTplOutOfRange;
    if (!(t >= m_range.getLower() && t <= m_range.getUpper())) return eTplOutsideSource;
    achieved = Numerix::eG0;
    if (m_mode == 0) {
        if (sidePoint(m_info, t, source.point) != 0) return eTplOtherFailure;
        target.point = source.point + m_direction * m_length;
        return eTplSuccess;
    }
    Numerix::EContinuity internal = Numerix::eG1;
    if (m_info.onSurface) {
        double uv[3] = {0.0, 0.0, 0.0};
        if (m_info.uvCurve->evalPoint(t, uv) != 0) return eTplOtherFailure;
        Numerix::PointT<double, 3> rows[3];
        if (m_info.surface->evalDerivatives(rows, uv[0], uv[1], 1, -1, -1) != 0) return eTplOtherFailure;
        source.point = rows[0];
        source.uVector = m_info.side == eFaceSideRev ? -rows[1] : rows[1];
        source.vVector = rows[2];
    } else {
        Numerix::PointT<double, 3> onCurve;
        if (m_info.curve->evalPoint(t, onCurve) != 0) return eTplOtherFailure;
        source.point = onCurve;
        if (usable(m_faces)) {
            const ETplReturn st = touchedFaceConstraint(onCurve, *m_faces, searchRadius, tolerance, Numerix::eG1,
                                                        internal, source);
            if (st < 0) return st;
            source.point = onCurve;
        } else {
            internal = Numerix::eG0;
        }
    }
    if (internal < Numerix::eG1) return eTplInvalid;
    const Numerix::PointT<double, 3> n = source.uVector.cross(source.vVector);
    const double len = n.length();
    if (len < kTiny) return eTplInvalid;
    target.normal = n / len;
    target.point = source.point + target.normal * m_length;
    return eTplSuccess;
}

ETplReturn TplOffsetConstraintEdge_Ver0::getFrameConstraint(double t, Numerix::EContinuity requested,
                                                            double searchRadius, const double* tolerance,
                                                            Numerix::EContinuity& achieved, ConstraintFrameS& source,
                                                            ConstraintFrameS& target) const {
    if (requested > Numerix::eG1 || requested < Numerix::eG0) return eTplOutOfRange;
    if (!(t >= m_range.getLower() && t <= m_range.getUpper())) return eTplOutsideSource;
    achieved = Numerix::eG0;
    Numerix::EContinuity continuity = m_mode == 1 ? Numerix::eG1 : achieved;
    if (m_info.onSurface) {
        double uv[3] = {0.0, 0.0, 0.0};
        if (m_info.uvCurve->evalPoint(t, uv) != 0) return eTplOtherFailure;
        if (m_info.surface->evalPoint(uv[0], uv[1], source.position) != 0) return eTplOtherFailure;
        if (continuity == Numerix::eG1) {
            if (m_info.surface->evalNormal(uv[0], uv[1], source.normal) != 0) return eTplOtherFailure;
            if (m_info.side == eFaceSideRev) source.normal = -source.normal;
            // t is the uv edge's parameter, not the bundle's: the tangent is
            // the uv curve carried onto the surface, turned to run with the
            // bundle when the uv edge runs against it.
            Numerix::PointT<double, 3> rows[2];
            if (m_info.uvCurve->evalDerivativesOnSurface(*m_info.surface, rows, t, 1, -1) < 0)
                return eTplOtherFailure;
            const Numerix::PointT<double, 3> d = m_info.direction != 0 ? -rows[1] : rows[1];
            const double len = d.length();
            source.tangent = len >= kTiny ? d / len : d;
        } else if (continuity != Numerix::eG0) {
            return eTplWrongDimension;
        }
    } else {
        if (m_info.curve->evalPoint(t, source.position) != 0) return eTplOtherFailure;
        if (continuity > Numerix::eG0 && usable(m_faces)) {
            Flexora::G3SourceInfoS scratch;
            const ETplReturn st = touchedFaceConstraint(source.position, *m_faces, searchRadius, tolerance,
                                                        continuity, continuity, scratch);
            if (st < 0) return st;
            if (continuity == Numerix::eG1) {
                Numerix::PointT<double, 3> d;
                if (m_info.curve->evalDeriv1(t, d, -1) != 0) return eTplOtherFailure;
                const Numerix::PointT<double, 3> n = scratch.uVector.cross(scratch.vVector);
                source.normal = n.length() >= kTiny ? n / n.length() : n;
                source.tangent = d.length() >= kTiny ? d / d.length() : d;
            }
        } else {
            continuity = Numerix::eG0;
        }
    }
    if (m_mode == 1 && continuity < Numerix::eG1) return eTplInvalid;
    target = source;
    target.position = target.position + (m_mode == 1 ? source.normal : m_direction) * m_length;
    return eTplSuccess;
}

} // namespace Arbex
