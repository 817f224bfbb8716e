#include "GeneralSurfaceNearestPointFunctor.h"

#include <algorithm>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EPointType.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "TriangulatedSurfaceS.h"

namespace Vectora {

namespace {

constexpr std::uint64_t kProjectionIterations = 16;

} // namespace

GeneralSurfaceNearestPointFunctor::GeneralSurfaceNearestPointFunctor(
    const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox, const std::vector<Point3>& points,
    const std::vector<Point2>& uvPoints, const std::vector<Triangle>& triangles, const std::vector<Point3>& normals,
    const Tree& tree, double tolerance)
    : m_surface(&surface), m_uvBox(&uvBox), m_points(&points), m_uvPoints(&uvPoints), m_triangles(&triangles),
      m_normals(&normals), m_tree(&tree), m_tolerance(tolerance),
      // No distance limit; mode 1 names the nearest triangle.
      m_tracer(-1.0, 1) {}

GeneralSurfaceNearestPointFunctor::GeneralSurfaceNearestPointFunctor(const GeoSurfaceFunctionI& surface,
                                                                     const Numerix::AABBT<double, 2>& uvBox,
                                                                     const TriangulatedSurfaceS& triangulation,
                                                                     double tolerance)
    : GeneralSurfaceNearestPointFunctor(surface, uvBox, triangulation.points, triangulation.uvPoints,
                                        triangulation.triangles, triangulation.normals, triangulation.tree,
                                        tolerance) {}

int GeneralSurfaceNearestPointFunctor::project(const double* point, const double* startUV, double* uv) const {
    return GeometricOperator::getNearestPnt(point, *m_surface, startUV, m_tolerance, eParameter, uv,
                                            kProjectionIterations, m_uvBox);
}

int GeneralSurfaceNearestPointFunctor::getNearestPointParameter(const double* point, const double* startUV,
                                                                double* uv) {
    if (project(point, startUV, uv) == eGeoSuccess) return eGeoSuccess;
    return getNearestPointParameter(point, uv);
}

int GeneralSurfaceNearestPointFunctor::getNearestPointParameter(const double* point, double* uv) {
    m_tracer.setQueryPoint(point);
    if (m_triangles->empty() || m_points->empty()) return eGeoFailed;
    // The tracer ignores the user data; the normals ride along for tracers
    // that weigh triangles by their facing.
    const int status = m_tree->trace(m_tracer, const_cast<std::vector<Point3>*>(m_normals));
    if (status < 0 || !m_tracer.isFound()) return eGeoFailed;
    return refineFromTriangle(point, m_tracer.getNearestPoint(), m_tracer.getNearestId(), uv);
}

int GeneralSurfaceNearestPointFunctor::refineFromTriangle(const double* point, const Point3& nearest,
                                                          std::int32_t triangle, double* uv) const {
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= m_triangles->size()) return eGeoFailed;
    const Triangle& t = (*m_triangles)[static_cast<std::size_t>(triangle)];
    for (int k = 0; k < 3; ++k)
        if (t[k] < 0 || static_cast<std::size_t>(t[k]) >= m_points->size() ||
            static_cast<std::size_t>(t[k]) >= m_uvPoints->size())
            return eGeoFailed;
    const Point3* corner[3];
    const Point2* cornerUV[3];
    for (int k = 0; k < 3; ++k) {
        corner[k] = &(*m_points)[static_cast<std::size_t>(t[k])];
        cornerUV[k] = &(*m_uvPoints)[static_cast<std::size_t>(t[k])];
    }
    double umin = (*cornerUV[0])[0], umax = umin, vmin = (*cornerUV[0])[1], vmax = vmin;
    for (int k = 1; k < 3; ++k) {
        umin = std::min(umin, (*cornerUV[k])[0]);
        umax = std::max(umax, (*cornerUV[k])[0]);
        vmin = std::min(vmin, (*cornerUV[k])[1]);
        vmax = std::max(vmax, (*cornerUV[k])[1]);
    }

    double weights[3];
    if (Numerix::MathematicalOperator::getBaryCentricCoordinate(3, corner[0]->data(), corner[1]->data(),
                                                               corner[2]->data(), nearest.data(),
                                                               weights) >= 0) {
        double start[2] = {0.0, 0.0};
        for (int k = 0; k < 3; ++k) {
            start[0] += weights[k] * (*cornerUV[k])[0];
            start[1] += weights[k] * (*cornerUV[k])[1];
        }
        if (project(point, start, uv) == eGeoSuccess) return eGeoSuccess;
    }

    // Centre, then the midpoints of the right, bottom, left and top sides,
    // then the corners.
    const double umid = (umin + umax) / 2, vmid = (vmin + vmax) / 2;
    const double starts[9][2] = {{umid, vmid}, {umax, vmid}, {umid, vmin}, {umin, vmid}, {umid, vmax},
                                 {umax, vmin}, {umin, vmin}, {umin, vmax}, {umax, vmax}};
    int status = eGeoFailed;
    for (const auto& start : starts) {
        status = project(point, start, uv);
        if (status == eGeoSuccess) break;
    }
    return status;
}

} // namespace Vectora
