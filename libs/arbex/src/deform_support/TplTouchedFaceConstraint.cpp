#include "TplTouchedFaceConstraint.h"

#include <arbex/TopologicalOperator.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/BVHNearestTracerT.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Arbex::TplTouchedFaceConstraint {

namespace {

using Point3 = Numerix::PointT<double, 3>;

bool vanishes(const Point3& d) { return std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) < 1e-14; }

} // namespace

ETplReturn fromFaces(const Point3& point, const std::unordered_map<int, TplFaceI*>& faces, double tolerance,
                     const double* searchTolerances, Numerix::EContinuity, Numerix::EContinuity& continuity,
                     Flexora::G3SourceInfoS& record, ResultPointI* holder) {
    std::unique_ptr<ResultPointI, void (*)(ResultPointI*)> own(nullptr, deleteResultPoint);
    if (!holder) {
        own.reset(createResultPoint());
        if (!own) return eTplNoScratch;
        holder = own.get();
    }
    const double searchTolerance = searchTolerances ? searchTolerances[0] : tolerance;
    continuity = Numerix::eG0;
    Point3 position = point, du, dv;
    double best = std::numeric_limits<double>::max();
    for (const auto& [id, face] : faces) {
        (void)id;
        if (!face) continue;
        if (TopologicalOperator::getNearestPnt(point, *face, searchTolerance, Vectora::eParameter, *holder) !=
            eTplSuccess)
            continue;
        double distance = 0.0;
        if (!holder->readDistance(distance) || distance > tolerance || distance > best) continue;
        Point3 uv;
        if (!holder->getPoint(uv)) break;
        TplSurfaceI* surface = face->getSurface();
        const Vectora::GeoSurfaceFunctionI* geometry = surface ? surface->getGeometry() : nullptr;
        if (!geometry) return eTplMissingPart;
        Point3 p, su, sv;
        if (geometry->evalDeriv1(uv[0], uv[1], p, su, sv, -1, -1) != 0) break;
        if (vanishes(su) || vanishes(sv)) continue;
        if (face->getSide() == eFaceSideRev) su = su * -1.0;
        best = distance;
        continuity = Numerix::eG1;
        position = p;
        du = su;
        dv = sv;
    }
    record.point = position;
    if (continuity == Numerix::eG1) {
        record.uVector = du;
        record.vVector = dv;
    }
    return eTplSuccess;
}

ETplReturn fromTree(const Point3& point, const TessellatedMultiFaceBVHS& tree, double maxDistance, double tolerance,
                    Numerix::EContinuity requested, Numerix::EContinuity& continuity, Point3& position, Point3* du,
                    Point3* dv, Point3* duu, Point3* duv, Point3* dvv, Point3* normal, Point3* direction1,
                    Point3* direction2) {
    continuity = Numerix::eG0;
    using Tracer = Numerix::BVHNearestTracerT<double, 3>;
    std::vector<Tracer::Hit> hits;
    Tracer tracer;
    tracer.setReportMode(1);
    tracer.setDistanceLimit(true);
    tracer.setMaxDistance(maxDistance);
    tracer.setQueryPoint(point);
    tracer.setResultContainer(&hits);
    if (!tree.tree || tree.tree->trace(tracer, nullptr) < 0 || hits.empty()) return eTplInvalid;
    const int triangle = hits.front().id;
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= tree.triangles.size()) return eTplInvalid;
    const Numerix::PolygonT<int, 3>& t = tree.triangles[static_cast<std::size_t>(triangle)];
    for (int k = 0; k < 3; ++k)
        if (t[k] < 0 || static_cast<std::size_t>(t[k]) >= tree.points.size() ||
            static_cast<std::size_t>(t[k]) >= tree.uvPoints.size() ||
            static_cast<std::size_t>(t[k]) >= tree.vertexFace.size())
            return eTplInvalid;
    double w[3];
    if (Numerix::MathematicalOperator::getBaryCentricCoordinate(
            tree.points[static_cast<std::size_t>(t[0])], tree.points[static_cast<std::size_t>(t[1])],
            tree.points[static_cast<std::size_t>(t[2])], hits.front().point, w) < 0)
        return eTplInvalid;
    double uv[2] = {0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        uv[0] += w[k] * tree.uvPoints[static_cast<std::size_t>(t[k])][0];
        uv[1] += w[k] * tree.uvPoints[static_cast<std::size_t>(t[k])][1];
    }
    const int faceIndex = tree.vertexFace[static_cast<std::size_t>(t[0])];
    if (faceIndex < 0 || static_cast<std::size_t>(faceIndex) >= tree.faces.size()) return eTplInvalid;
    const TessellatedMultiFaceBVHS::FaceRecordS& face = tree.faces[static_cast<std::size_t>(faceIndex)];
    if (!face.surface) return eTplMissingPart;
    double refined[2] = {uv[0], uv[1]};
    const int status = Vectora::GeometricOperator::getNearestPnt(point.data(), *face.surface, uv, tolerance,
                                                                 Vectora::eParameter, refined, 16, &face.uvBox);
    if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
    if (requested < Numerix::eG1) {
        const int s = face.surface->evalPoint(refined[0], refined[1], position);
        return s != 0 ? toTplReturn(static_cast<Vectora::EGeoReturn>(s)) : eTplSuccess;
    }
    Point3 su, sv, suu, suv, svv;
    const int s = requested == Numerix::eG2
                      ? face.surface->evalDeriv2(refined[0], refined[1], position, su, sv, suu, suv, svv, -1, -1)
                      : face.surface->evalDeriv1(refined[0], refined[1], position, su, sv, -1, -1);
    if (s != 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(s));
    if (vanishes(su) || vanishes(sv)) return eTplSuccess;
    if (face.side == 1) su = su * -1.0;
    continuity = Numerix::eG1;
    if (du) *du = su;
    if (dv) *dv = sv;
    if (duu) *duu = suu;
    if (duv) *duv = suv;
    if (dvv) *dvv = svv;
    if (normal) {
        *normal = su.cross(sv);
        normal->normalize(2.220446049250313e-16);
    }
    if (requested == Numerix::eG2) {
        double k1 = 0.0, k2 = 0.0;
        Point3 d1, d2;
        const int c = face.surface->getCurvature(refined[0], refined[1], &k1, &k2, d1, d2);
        if (c != 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(c));
        continuity = Numerix::eG2;
        if (direction1) *direction1 = d1;
        if (direction2) *direction2 = d2;
    }
    return eTplSuccess;
}

} // namespace Arbex::TplTouchedFaceConstraint
