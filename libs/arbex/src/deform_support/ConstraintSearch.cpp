#include "deform_support/ConstraintSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHNearestTracerI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PolyHedronI.h>
#include <flexora/ConstraintRecords.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/GeometricOperator.h>

#include "deform_support/TplTouchedFaceConstraint.h"

namespace Arbex {

ETplReturn traceNearest(const TplBVHObjectI& tree, const NearestQueryS& query, NearestHitS& hit, bool& found) {
    found = false;
    std::unique_ptr<TplBVHNearestTracerI> tracer(TplBVHFactory::createBVHNearestTracer());
    if (!tracer) return eTplNoScratch;
    std::vector<TplBVHNearestResultS> results;
    tracer->setQueryPoint(query.point[0], query.point[1], query.point[2]);
    tracer->setUseMaxDistance(true);
    if (query.searchRadius >= 0.0) tracer->setMaxDistance(query.searchRadius);
    if (query.tolerance > 0.0) tracer->setTolerance(query.tolerance);
    tracer->setMode(query.mode);
    tracer->setResultContainer(&results);
    // Tracing walks the tree without changing what it indexes; the tree's
    // interface simply has no const trace.
    const ETplReturn st = const_cast<TplBVHObjectI&>(tree).trace(*tracer);
    if (st < 0) return st;
    if (results.empty()) return eTplSuccess;
    const TplBVHNearestResultS& first = results.front();
    for (int k = 0; k < 3; ++k) hit.position[k] = first.point[k];
    hit.squaredDistance = first.squaredDistance;
    hit.objectId = first.id;
    hit.cellType = first.cellType;
    hit.parameters[0] = first.parameters[0];
    hit.parameters[1] = first.parameters[1];
    found = true;
    return eTplSuccess;
}

ETplReturn touchedFaceConstraint(const Numerix::PointT<double, 3>& point, const TplDeformSupportOperator::FaceMap& faces,
                                 double searchRadius, const double* tolerance, Numerix::EContinuity requested,
                                 Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source) {
    return TplDeformSupportOperator::getConstraintFromTouchedFace(point, faces, searchRadius, tolerance, requested,
                                                                  achieved, source, nullptr);
}

ETplReturn rangeOnMemberEdge(const TplEdgeI& source, const TplEdgeI& member, const TplFaceI& face, double& lower,
                             double& upper) {
    constexpr double kTolerance = 0.01;
    constexpr int kIterations = 30;
    Numerix::RangeT<double> range;
    if (!source.getParameterArea(range)) return eTplOtherFailure;
    double ends[2] = {range.getLower(), range.getUpper()};
    for (double& end : ends) {
        double p[3] = {0.0, 0.0, 0.0};
        if (source.evalPoint(end, p) != 0) return eTplOtherFailure;
        double uv[3] = {0.0, 0.0, 0.0};
        ETplReturn st =
            TopologicalOperator::getNearestPnt(p, face, kTolerance, Vectora::eParameter, uv, kIterations);
        if (st < 0) return st;
        uv[2] = 0.0;
        double t[3] = {0.0, 0.0, 0.0};
        st = TopologicalOperator::getNearestPnt(uv, member, kTolerance, Vectora::eParameter, t, kIterations);
        if (st < 0) return st;
        end = t[0];
        const TplSurfaceI* surface = face.getSurface();
        if (!surface) return eTplMissingPart;
        if (const ETplReturn polished = polishMemberParameter(p, member, *surface, end); polished < 0)
            return polished;
    }
    lower = std::min(ends[0], ends[1]);
    upper = std::max(ends[0], ends[1]);
    return eTplSuccess;
}

ETplReturn polishMemberParameter(const double* point, const TplEdgeI& member, const TplSurfaceI& surface,
                                 double& parameter) {
    // Far below any model tolerance: the search stops once the point moves
    // less than a hundredth of it.
    constexpr double kFine = 1e-10;
    constexpr std::uint64_t kIterations = 50;
    const TplCurveI* uvCurve = member.getCurve();
    Numerix::RangeT<double> range;
    if (!uvCurve || !member.getParameterArea(range)) return eTplOtherFailure;
    double found = parameter;
    const int st = Vectora::GeometricOperator::getNearestPnt(point, *uvCurve, parameter, surface, kFine,
                                                             Vectora::eParameter, &found, kIterations, &range);
    if (st < 0 || !std::isfinite(found)) return eTplOtherFailure;
    parameter = found;
    return eTplSuccess;
}

ETplReturn touchedObjectDerivatives(TopologicalManagerI& manager, const NearestHitS& hit,
                                    Numerix::EContinuity continuity, bool forVertex,
                                    ConstraintDerivativesS& record) {
    if (continuity > Numerix::eG2 || continuity < Numerix::eG0) return eTplWrongDimension;
    TplObjectI* object = manager.getTplObject(hit.objectId);
    if (!object || object->getObjectKind() != eTplKindCell) return eTplWrongDimension;
    const ECellType type = static_cast<TplCellI*>(object)->getCellType();
    const int order = static_cast<int>(continuity);
    Numerix::PointT<double, 3> rows[6];
    switch (type) {
    case eCellEdge:
    case eCellIsolatedEdge:
    case eCellBundledEdge: {
        const auto* edge = dynamic_cast<const TplEdgeI*>(object);
        if (!edge || edge->evalDerivatives(rows, hit.parameters[0], order, -1) != 0) return eTplInvalid;
        record.kind = 1;
        record.position = rows[0];
        for (int k = 1; k <= order; ++k) record.derivatives[k - 1] = rows[k];
        return eTplSuccess;
    }
    case eCellFace: {
        const auto* face = dynamic_cast<const TplFaceI*>(object);
        if (!face || face->evalDerivatives(rows, hit.parameters[0], hit.parameters[1], order, -1, -1) != 0)
            return eTplInvalid;
        // Entries: P, Su, Sv, Suu, Suv, Svv.
        const bool flip = !forVertex && face->getSide() != eFaceSideTop;
        if (flip) {
            rows[2] = -rows[2];
            rows[4] = -rows[4];
        }
        record.kind = 0;
        record.position = rows[0];
        const int count = order == 0 ? 0 : (order == 1 ? 2 : 5);
        for (int k = 0; k < count; ++k) record.derivatives[k] = rows[k + 1];
        return eTplSuccess;
    }
    case eCellTessellatedSurface: {
        if (forVertex) return eTplWrongDimension;
        if (continuity == Numerix::eG2) return eTplWrongDimension;
        const auto* surface = dynamic_cast<const TplTSurfaceI*>(object);
        const Facetta::PolyHedronI* mesh = surface ? surface->getPolyHedron() : nullptr;
        if (!mesh) return eTplInvalid;
        Numerix::PointT<double, 3> normal;
        if (mesh->getNormalOfFace(static_cast<std::int32_t>(hit.parameters[0]), normal) < 0) return eTplInvalid;
        Numerix::PointT<double, 3> du, dv;
        if (Numerix::MathematicalOperator::getXYVectorFromZVector(normal, du, dv, true) < 0) return eTplInvalid;
        record.kind = 0;
        record.position = Numerix::PointT<double, 3>(hit.position[0], hit.position[1], hit.position[2]);
        if (continuity >= Numerix::eG1) {
            record.derivatives[0] = du;
            record.derivatives[1] = dv;
        }
        return eTplSuccess;
    }
    default:
        return eTplWrongDimension;
    }
}

} // namespace Arbex
