#include "deform_support/TplDeformConstraintEdge.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <flexora/ConstraintRecords.h>
#include <flexora/VolumeFunctionI.h>
#include <numerix/LoggerI.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

namespace {

constexpr const char* kTraceKey = "Arbex::TplDeformConstraintEdge::getConstraint";
constexpr double kTinyNormal = 2.220446049250313e-16;
constexpr double kMemberTolerance = 0.01;

} // namespace

TplDeformConstraintEdge::TplDeformConstraintEdge(const TplEdgeI& edge, const Flexora::VolumeFunctionI& volumeFunction,
                                                 const TplDeformSupportOperator::FaceMap* faces)
    : TplWrappedConstraintEdge(edge, false), m_volume(volumeFunction), m_faces(faces) {
    if (!edge.getParameterArea(m_range) || !edge.getDirection(m_sense))
        throw std::runtime_error("edge range or sense unreadable");
    if (edge.getCellType() != eCellBundledEdge) return;
    const auto* bundle = dynamic_cast<const TplBundledEdgeI*>(&edge);
    if (!bundle) throw std::runtime_error("bundled edge without bundle interface");
    m_onSurface = true;
    std::vector<int> faceIds;
    bundle->getAssociatedFaces(faceIds);
    if (faceIds.empty()) throw std::runtime_error("bundled edge without faces");
    int faceId = -1;
    if (m_faces) {
        for (int id : faceIds) {
            if (id < 0) continue;
            const auto found = m_faces->find(id);
            if (found == m_faces->end()) continue;
            if (found->second) {
                m_surface = found->second->getSurface();
                faceId = id;
            }
            break;
        }
    }
    if (!m_surface) {
        TplObjectI* object = nullptr;
        if (getManager().onReference(faceIds.front(), object) < 0 || !object)
            throw std::runtime_error("first face of the bundle unresolved");
        const auto* face = dynamic_cast<const TplFaceI*>(object);
        m_surface = face ? face->getSurface() : nullptr;
        if (!m_surface) throw std::runtime_error("face without surface");
        faceId = faceIds.front();
    }
    m_uvStatus = resolveUvEdge(*bundle, faceId);
}

ETplReturn TplDeformConstraintEdge::resolveUvEdge(const TplBundledEdgeI& bundle, int faceId) {
    // The bundle's curve is 3D; (u, v) on the chosen face come from the uv
    // edge the bundle relates to that face.
    int uvEdgeId = -1;
    int direction = 0;
    if (!bundle.getEdgeAssociatedWithFace(uvEdgeId, faceId, &direction)) return eTplMissingPart;
    const auto* uvEdge = dynamic_cast<const TplEdgeI*>(getManager().getTplObject(uvEdgeId));
    if (!uvEdge) return eTplMissingPart;
    m_uvCurve = uvEdge->getCurve();
    if (!m_uvCurve) return eTplMissingPart;
    Numerix::RangeT<double> uvRange;
    Numerix::EDirection uvSense = Numerix::eForward;
    if (!uvEdge->getParameterArea(uvRange) || !uvEdge->getDirection(uvSense)) return eTplOtherFailure;
    int representativeEdge = -1;
    int representativeFace = -1;
    const bool representative =
        bundle.getRepresentativeEdgeAssociatedWithFace(representativeEdge, representativeFace, nullptr) &&
        representativeEdge == uvEdgeId && representativeFace == faceId;
    if (representative) {
        m_uvLower = uvRange.getLower();
        m_uvUpper = uvRange.getUpper();
    } else {
        // The range query is not const; the manager hands out the same bundle.
        auto* mutableBundle = dynamic_cast<TplBundledEdgeI*>(getManager().getTplObject(bundle.getId()));
        if (!mutableBundle) return eTplMissingPart;
        double area[2] = {0.0, 0.0};
        const ETplReturn st = mutableBundle->getParameterAreaOnEdge(area, uvEdgeId, kMemberTolerance, nullptr);
        if (st < 0) return st;
        m_uvLower = area[0];
        m_uvUpper = area[1];
    }
    // The uv parameter runs against the bundle's when the relation's direction
    // differs from the uv edge's own sense.
    m_uvMirrored = direction != static_cast<int>(uvSense);
    if (representative) return eTplSuccess;
    // The member's ends come from coarse projections: polish each onto the
    // bundle end it stands for, so that records sit at the bundle's points.
    const double bundleEnds[2] = {m_range.getLower(), m_range.getUpper()};
    double* memberEnds[2] = {&m_uvLower, &m_uvUpper};
    if (m_uvMirrored) std::swap(memberEnds[0], memberEnds[1]);
    for (int k = 0; k < 2; ++k) {
        double p[3] = {0.0, 0.0, 0.0};
        if (bundle.evalPoint(bundleEnds[k], p) != 0) return eTplOtherFailure;
        if (const ETplReturn st = polishMemberParameter(p, *uvEdge, *m_surface, *memberEnds[k]); st < 0) return st;
    }
    return eTplSuccess;
}

double TplDeformConstraintEdge::uvParameter(double t) const {
    const double lo = m_range.getLower();
    const double hi = m_range.getUpper();
    const double ratio = hi > lo ? (t - lo) / (hi - lo) : 0.0;
    return m_uvMirrored ? m_uvUpper - ratio * (m_uvUpper - m_uvLower) : m_uvLower + ratio * (m_uvUpper - m_uvLower);
}

TplDeformConstraintEdge::~TplDeformConstraintEdge() = default;

ETplReturn TplDeformConstraintEdge::getConstraint(double t, Numerix::EContinuity requested, double searchRadius,
                                                  const double* tolerance, Numerix::EContinuity& achieved,
                                                  Flexora::G3SourceInfoS& source,
                                                  Flexora::G3TargetInfoS& target) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool traced = logger.isEnabled(kTraceKey);
    const std::wstring key(kTraceKey, kTraceKey + std::char_traits<char>::length(kTraceKey));
    if (traced) logger.printLine(eLogLevelInfo, L"--- begin %s ---", key.c_str());
    const ETplReturn st = evaluate(t, requested, searchRadius, tolerance, achieved, source, target);
    if (traced) logger.printLine(eLogLevelInfo, L"--- end %s ---", key.c_str());
    return st;
}

ETplReturn TplDeformConstraintEdge::evaluate(double t, Numerix::EContinuity requested, double searchRadius,
                                             const double* tolerance, Numerix::EContinuity& achieved,
                                             Flexora::G3SourceInfoS& source, Flexora::G3TargetInfoS& target) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool traced = logger.isEnabled(kTraceKey);
    const double lo = m_range.getLower();
    const double hi = m_range.getUpper();
    if (!(t >= lo && t <= hi)) {
        if (traced)
            logger.printLine(eLogLevelError,
                             L"over range parameter indicated. i_dPrm = %.6f, range_min = %.6f, range_max = %.6f", t,
                             lo, hi);
        return eTplOutOfRange;
    }
    achieved = requested;
    bool tangentPlane = false;
    // Failure lines name the failing evaluation and its status.
    int geoStatus = 0;
    auto failed = [&](int line, const wchar_t* what) {
        if (traced) logger.printLine(eLogLevelError, what, line, geoStatus);
        return eTplOtherFailure;
    };
    if (m_onSurface) {
        double uv[3] = {0.0, 0.0, 0.0};
        if (m_uvStatus < 0) {
            geoStatus = m_uvStatus;
            if (traced)
                logger.printLine(eLogLevelError, L"[line:%d] m_stCrvInfo.m_iCrvP->evalPoint() was failed. eGeoStat = %d.",
                                 __LINE__, geoStatus);
            return m_uvStatus;
        }
        if ((geoStatus = m_uvCurve->evalPoint(uvParameter(t), uv)) != 0)
            return failed(__LINE__, L"[line:%d] m_stCrvInfo.m_iCrvP->evalPoint() was failed. eGeoStat = %d.");
        if (achieved == Numerix::eG0) {
            double p[3];
            if ((geoStatus = m_surface->evalPoint(uv[0], uv[1], p)) != 0)
                return failed(__LINE__, L"[line:%d] m_stCrvInfo.m_iSrfP->evalPoint() was failed. eGeoStat = %d.");
            source.point = Numerix::PointT<double, 3>(p[0], p[1], p[2]);
        } else if (achieved == Numerix::eG1) {
            Numerix::PointT<double, 3> rows[3];
            if ((geoStatus = m_surface->evalDerivatives(rows, uv[0], uv[1], 1, -1, -1)) != 0)
                return failed(__LINE__,
                              L"[line:%d] m_stCrvInfo.m_iSrfP->evalFirstDeriv() was failed. eGeoStat = %d.");
            source.point = rows[0];
            source.uVector = rows[1];
            source.vVector = rows[2];
            tangentPlane = true;
        } else {
            if (traced) logger.printLine(eLogLevelError, L"[line:%d] constraint contiunity invalid. o_eCntnty = %d.",
                                         __LINE__, static_cast<int>(achieved));
            return eTplWrongDimension;
        }
    } else {
        double p[3] = {0.0, 0.0, 0.0};
        if ((geoStatus = m_curveEntity->evalPoint(t, p)) != 0)
            return failed(__LINE__, L"[line:%d] m_stCrvInfo.m_iCrvP->evalPoint() was failed. eGeoStat = %d.");
        source.point = Numerix::PointT<double, 3>(p[0], p[1], p[2]);
        if (requested > Numerix::eG0) {
            if (m_faces) {
                const ETplReturn st = touchedFaceConstraint(source.point, *m_faces, searchRadius, tolerance, requested,
                                                            achieved, source);
                if (st < 0) {
                    if (traced)
                        logger.printLine(eLogLevelError, L"[line:%d] getConstraintFromTouchedFace() was failed.",
                                         __LINE__);
                    return st;
                }
            } else {
                achieved = Numerix::eG0;
            }
        }
        if (achieved == Numerix::eG1) {
            tangentPlane = true;
        } else if (achieved != Numerix::eG0) {
            if (traced) logger.printLine(eLogLevelError, L"[line:%d] constraint contiunity invalid. o_eCntnty = %d.",
                                         __LINE__, static_cast<int>(achieved));
            return eTplWrongDimension;
        }
    }

    target.point = source.point;
    if (tangentPlane) {
        const Numerix::PointT<double, 3> n = source.uVector.cross(source.vVector);
        const double len = n.length();
        if (len < kTinyNormal) {
            achieved = Numerix::eG0;
            tangentPlane = false;
        } else {
            target.normal = n / len;
            achieved = Numerix::eG1;
            Numerix::PointT<double, 3> mapped;
            if (!m_volume.evalDeriv1(target.point, source.uVector, mapped))
                return failed(__LINE__, L"[line:%d] m_iVolFunc.evalJacobi() was failed.");
            source.uVector = mapped;
            if (!m_volume.evalDeriv1(target.point, source.vVector, mapped))
                return failed(__LINE__, L"[line:%d] m_iVolFunc.evalJacobi() was failed.");
            source.vVector = mapped;
        }
    }
    Numerix::PointT<double, 3> moved;
    if (!m_volume.evalPoint(target.point, moved))
        return m_onSurface || tangentPlane
                   ? failed(__LINE__, L"[line:%d] m_iVolFunc.evalPoint() was failed. eGeoStat = %d.")
                   : failed(__LINE__, L"[line:%d] m_iVolFunc.evalPoint() was failed.");
    source.point = moved;
    return eTplSuccess;
}

} // namespace Arbex
