#pragma once

#include <cstdint>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>
#include <vectora/VectoraExport.h>

#include "NearestPointFunctorI.h"

namespace Vectora {

class GeoSurfaceFunctionI;
struct TriangulatedSurfaceS;

// Nearest (u, v) on a surface without a closed-form projection: the nearest
// triangle of the run's triangulation gives a start, a Newton projection
// bounded by the uv box refines it. Returns 0, -1 when nothing is found, or
// the projection's status (4 not converged, 6 singular normal, negative).
//
// Everything but the tracer is borrowed from the run and must outlive the
// functor; several functors may share one triangulation and tree. The tracer
// is rewritten on every query, so a functor serves one thread at a time.
class VECTORA_EXPORT GeneralSurfaceNearestPointFunctor final : public NearestPointFunctorI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;
    using Triangle = Numerix::PolygonT<int, 3>;
    using Tree = Numerix::BVHPolygonTreeT<double, 3>;

    GeneralSurfaceNearestPointFunctor(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                                      const std::vector<Point3>& points, const std::vector<Point2>& uvPoints,
                                      const std::vector<Triangle>& triangles, const std::vector<Point3>& normals,
                                      const Tree& tree, double tolerance);
    // The same over a triangulation record.
    GeneralSurfaceNearestPointFunctor(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                                      const TriangulatedSurfaceS& triangulation, double tolerance);

    GeneralSurfaceNearestPointFunctor(const GeneralSurfaceNearestPointFunctor&) = delete;
    GeneralSurfaceNearestPointFunctor& operator=(const GeneralSurfaceNearestPointFunctor&) = delete;

    // The start is tried once; any other outcome than 0 falls back to the
    // search without a start.
    int getNearestPointParameter(const double* point, const double* startUV, double* uv) override;
    int getNearestPointParameter(const double* point, double* uv) override;

    // Projection from the nearest point on triangle `triangle`: first from
    // its barycentric uv, then from the centre, the side midpoints and the
    // corners of the triangle's uv box, stopping at the first success.
    int refineFromTriangle(const double* point, const Point3& nearest, std::int32_t triangle, double* uv) const;

private:
    int project(const double* point, const double* startUV, double* uv) const;

    const GeoSurfaceFunctionI* m_surface;
    const Numerix::AABBT<double, 2>* m_uvBox;
    const std::vector<Point3>* m_points;
    const std::vector<Point2>* m_uvPoints;
    const std::vector<Triangle>* m_triangles;
    const std::vector<Point3>* m_normals;
    const Tree* m_tree;
    double m_tolerance;
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> m_tracer;
};

} // namespace Vectora
