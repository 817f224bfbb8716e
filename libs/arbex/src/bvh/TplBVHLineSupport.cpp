#include "TplBVHLineSupport.h"

#include "../generators/TplBoundaryIntersectionDetector.h"

#include <arbex/ETplReturn.h>
#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplCellI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplEdgeI.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/TplBVHCylinderTracer_IntersectionPointT.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>

namespace Arbex::TplBVHLineSupport {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

int intersectSurface(const TplBVHFaceRecordS& face, const TplBVHTrianglesS& triangles, int triangle,
                     const Point3& candidate, const Point3& origin, const Point3& direction, double tolerance,
                     Point2& uv, Point3& point) {
    const Numerix::PolygonT<int, 3>& tri = triangles.triangles[static_cast<std::size_t>(triangle)];
    Point2 uvs[3];
    Point3 corners[3];
    for (int k = 0; k < 3; ++k) {
        uvs[k] = triangles.uvPoints[static_cast<std::size_t>(tri[k])];
        corners[k] = triangles.points[static_cast<std::size_t>(tri[k])];
    }
    double w[3];
    double out[2] = {0.0, 0.0};
    int status = 1;
    if (Numerix::MathematicalOperator::getBaryCentricCoordinate(corners[0], corners[1], corners[2], candidate, w) ==
        0) {
        const double seed[2] = {w[0] * uvs[0][0] + w[1] * uvs[1][0] + w[2] * uvs[2][0],
                                w[0] * uvs[0][1] + w[1] * uvs[1][1] + w[2] * uvs[2][1]};
        status = Vectora::GeometricOperator::getIntersectionPnt(origin.data(), direction.data(), *face.surface, seed,
                                                                tolerance, Vectora::eParameter, out, 16,
                                                                &face.parameterBox);
        if (status == -1) return eTplInvalid;
    }
    if (status != 0) {
        double umin = uvs[0][0], umax = uvs[0][0], vmin = uvs[0][1], vmax = uvs[0][1];
        for (int k = 1; k < 3; ++k) {
            umin = std::min(umin, uvs[k][0]);
            umax = std::max(umax, uvs[k][0]);
            vmin = std::min(vmin, uvs[k][1]);
            vmax = std::max(vmax, uvs[k][1]);
        }
        const double um = 0.5 * (umin + umax), vm = 0.5 * (vmin + vmax);
        const double seeds[9][2] = {{um, vm},     {umax, vm},   {um, vmin},   {umin, vm},  {um, vmax},
                                    {umax, vmin}, {umin, vmin}, {umin, vmax}, {umax, vmax}};
        for (const auto& seed : seeds) {
            status = Vectora::GeometricOperator::getIntersectionPnt(origin.data(), direction.data(), *face.surface,
                                                                    seed, tolerance, Vectora::eParameter, out, 16,
                                                                    &face.parameterBox);
            if (status <= 0) break;
        }
        if (status != 0) return status < 0 ? status : eTplInvalid;
    }
    uv = Point2(out[0], out[1]);
    return face.surface->evalPoint(uv[0], uv[1], point) == 0 ? eTplSuccess : eTplInvalid;
}

bool boundaryPoint(const TplBVHFaceRecordS& face, int edge, double t, Point2& uv, Point3& point) {
    TplEdgeI* use = face.uvEdges[static_cast<std::size_t>(edge)];
    TplCurveI* curve = use ? use->getCurve() : nullptr;
    const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
    Point3 c;
    if (!function || function->evalPoint(t, c) != 0) return false;
    uv = Point2(c[0], c[1]);
    return face.surface->evalPoint(uv[0], uv[1], point) == 0;
}

int classify(const TplBVHFaceRecordS& face, const Point2& uv, const Point3& point, double tolerance, bool& inside,
             int& edge, double& t) {
    edge = -1;
    const Vectora::GeoTessellatedBoundary& boundary = *face.boundary;
    if (boundary.getSegments().size() < 2) return eTplOtherFailure;
    Numerix::BVHNearestTracer_SelfStorageT<double, 2> near(1.2 * boundary.getParameterTolerance(), 1);
    near.setQueryPoint(uv);
    if (boundary.traceNearestSegment(near) < 0) return eTplOtherFailure;
    if (!near.isFound()) {
        inside = boundary.isInside(uv);
        return eTplSuccess;
    }
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> nearest3(-1.0, 1);
    nearest3.setQueryPoint(point);
    if (boundary.getTree().trace(nearest3) < 0 || !nearest3.isFound()) return eTplInvalid;
    const int segment = nearest3.getNearestId();
    if (segment < 0 || static_cast<std::size_t>(segment) >= face.segmentEdges.size()) return eTplInvalid;
    const int k = face.segmentEdges[static_cast<std::size_t>(segment)];
    TplEdgeI* use = face.uvEdges[static_cast<std::size_t>(k)];
    Numerix::RangeT<double> range;
    if (!use || !use->getParameterArea(range)) return eTplMissingPart;
    TplCurveI* curve = use->getCurve();
    const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
    if (!function) return eTplMissingPart;
    double seed = 0.0;
    if (!interpolateSegmentParameter(boundary, segment, point, seed)) return eTplInvalid;
    double parameter = seed;
    const int status = Vectora::GeometricOperator::getNearestPnt(point.data(), *function, seed, *face.surface,
                                                                 tolerance, Vectora::eParameter, &parameter, 30,
                                                                 &range);
    if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
    Point3 c, d;
    if (function->evalPoint(parameter, c) != 0 || function->evalDeriv1(parameter, d, 0) != 0) return eTplInvalid;
    double cross = d[0] * (uv[1] - c[1]) - d[1] * (uv[0] - c[0]);
    if (face.uvEdgeDirections[static_cast<std::size_t>(k)] == 1) cross = -cross;
    if (face.side == 1) cross = -cross;
    inside = cross >= 0.0;
    edge = k;
    t = parameter;
    return eTplSuccess;
}

int nearestEdgeToLine(const TplBVHFaceRecordS& face, const Point3& origin, const Point3& direction, double radius,
                      double tolerance, int& edge, double& t, Point3& point) {
    edge = -1;
    using Cylinder = Numerix::TplBVHCylinderTracer_IntersectionPointT<double, 3>;
    std::vector<Cylinder::Candidate> hits;
    Cylinder cylinder;
    cylinder.setLine(origin, direction);
    cylinder.setRadius(radius);
    cylinder.setCandidates(&hits);
    const Vectora::GeoTessellatedBoundary& boundary = *face.boundary;
    if (boundary.getTree().trace(cylinder) != 0) return eTplOtherFailure;
    // The first segment met of every boundary edge.
    std::vector<std::pair<int, int>> firstOf;
    for (const auto& h : hits) {
        const int k = face.segmentEdges[static_cast<std::size_t>(h.item)];
        bool known = false;
        for (const auto& f : firstOf) known = known || f.first == k;
        if (!known) firstOf.emplace_back(k, h.item);
    }
    double best = 1.7976931348623157e308;
    for (const auto& [k, segment] : firstOf) {
        TplEdgeI* use = face.uvEdges[static_cast<std::size_t>(k)];
        Numerix::RangeT<double> range;
        if (!use || !use->getParameterArea(range)) return eTplMissingPart;
        TplCurveI* curve = use->getCurve();
        const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
        if (!function) return eTplMissingPart;
        const auto& s = boundary.getSegments()[static_cast<std::size_t>(segment)];
        const double seed = 0.5 * (boundary.getParameters()[static_cast<std::size_t>(s.first)] +
                                   boundary.getParameters()[static_cast<std::size_t>(s.second)]);
        double parameter = seed;
        const int status = Vectora::GeometricOperator::getNearestPnt(origin.data(), direction.data(), *function, seed,
                                                                     *face.surface, tolerance, Vectora::eParameter,
                                                                     &parameter, 30, &range);
        if (status < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(status));
        Point2 uv;
        Point3 p;
        if (!boundaryPoint(face, k, parameter, uv, p)) return eTplOtherFailure;
        const double squared = squaredDistanceFromLine(origin, direction, p);
        if (squared < best) {
            best = squared;
            edge = k;
            t = parameter;
            point = p;
        }
    }
    return edge < 0 ? eTplInvalid : eTplSuccess;
}

bool lineDirection(const Point3& direction, bool raw, Point3& unit) {
    unit = direction;
    if (raw) return true;
    const double length = std::sqrt(direction.dot(direction));
    if (!(length >= 1e-14)) return false;
    unit = direction * (1.0 / length);
    return true;
}

int boundaryAnswer(const TplBVHFaceRecordS& face, int edge, double t, const Point3& origin, const Point3& direction,
                   double tolerance, int mode, double squaredReach, int& id, int& cellType, double parameters[2],
                   double point[3]) {
    Point2 edgeUV;
    Point3 onBoundary;
    if (!boundaryPoint(face, edge, t, edgeUV, onBoundary)) return eTplInvalid;
    if (squaredDistanceFromLine(origin, direction, onBoundary) > squaredReach) return eTplInvalid;
    Point3 answer = onBoundary;
    if (mode == 1) {
        parameters[0] = edgeUV[0];
        parameters[1] = edgeUV[1];
    } else {
        TplEdgeI* loopEdge = face.edges[static_cast<std::size_t>(edge)];
        if (!loopEdge) return eTplMissingPart;
        double te = 0.0;
        if (TopologicalOperator::getNearestPnt(origin.data(), direction.data(), *loopEdge, tolerance,
                                               Vectora::eParameter, &te, 30) < 0)
            return eTplOtherFailure;
        Point3 onEdge;
        if (edgePointAt(*loopEdge, te, onEdge)) answer = onEdge;
        id = loopEdge->getId();
        cellType = static_cast<int>(loopEdge->getCellType());
        parameters[0] = te;
        parameters[1] = 0.0;
        if (mode == 7) {
            int vertexId = -1, vertexType = 0;
            Point3 vp;
            if (vertexNear(*loopEdge, answer, tolerance, vertexId, vertexType, vp)) {
                id = vertexId;
                cellType = vertexType;
                answer = vp;
            }
        }
    }
    for (int k = 0; k < 3; ++k) point[k] = answer[k];
    return eTplSuccess;
}

bool faceNormal(const TplBVHFaceRecordS& face, double u, double v, double normal[3]) {
    if (!face.surface || face.surface->evalNormal(u, v, normal) != 0) return false;
    if (face.side == 1)
        for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    return true;
}

bool meshFaceNormal(const TplBVHSurfaceRecordS& surface, int meshFace, double normal[3]) {
    Point3 n;
    if (!surface.mesh || surface.mesh->getNormalOfFace(meshFace, n) < 0) return false;
    for (int k = 0; k < 3; ++k) normal[k] = n[k];
    return true;
}

bool edgePointAt(const TplEdgeI& edge, double t, Point3& point) {
    const Vectora::GeoCurveI* curve = TopologicalOperator::getGeometry(edge);
    if (!curve || curve->getDimension() != 3) return false;
    return curve->evalPoint(t, point) == 0;
}

double squaredDistanceFromLine(const Point3& origin, const Point3& direction, const Point3& point) {
    const double dd = direction.dot(direction);
    const Point3 d = point - origin;
    if (dd <= 0.0) return d.dot(d);
    const Point3 perpendicular = d - direction * (d.dot(direction) / dd);
    return perpendicular.dot(perpendicular);
}

bool vertexNear(TplEdgeI& edge, const Point3& point, double tolerance, int& id, int& cellType, Point3& vertexPoint) {
    for (int end = 0; end < 2; ++end) {
        Point3 p;
        const int vertex = edge.getVertexId(end == 1);
        if (vertex < 0 || edge.getCoordinatesOfPoint(end, p) < 0) continue;
        if (p.squaredDistance(point) <= tolerance * tolerance) {
            auto* cell = dynamic_cast<TplCellI*>(edge.getManager().getTplObject(vertex));
            id = vertex;
            cellType = cell ? static_cast<int>(cell->getCellType()) : static_cast<int>(eCellVertex);
            vertexPoint = p;
            return true;
        }
    }
    return false;
}

} // namespace Arbex::TplBVHLineSupport
