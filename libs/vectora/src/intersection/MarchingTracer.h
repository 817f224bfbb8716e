#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include <numerix/PointT.h>
#include <vectora/ECalculationSide.h>
#include <vectora/IntersectionCurvePointDequeS.h>
#include <vectora/IntersectionSurfaceSingularS.h>
#include <vectora/SectionedSurfaceS.h>
#include <vectora/SegmentBVH3D.h>
#include <vectora/SurfacePointContainerS.h>

namespace Vectora {

// Settings of one tracing call.
struct MarchingParametersS {
    double mergeDistance = 0.0;
    double tolerance = 0.0;
    double toleranceSquared = 0.0;
    double minimumStep = 0.0;  // smallest uv step, tolerance / 16
};

// Working state of one tracing call: a segment tree per traced curve over
// one shared segment list.
struct TracedCurveTreesS {
    std::vector<SegmentBVH3D> trees;
    std::vector<SegmentBVH3D::Segment> segments;
};

// The steps of the marching tracer and of its singular-region passes.
class MarchingTracer {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;

    struct Context {
        const SectionedSurfaceS& surface1;
        const SectionedSurfaceS& surface2;
        ECalculationSide side;
        const MarchingParametersS& parameters;
        std::vector<IntersectionCurvePointDequeS>& curves;
        std::vector<IntersectionSurfaceSingularS>& singulars;
        SurfacePointContainerS& points;
    };

    static int extendCurveAtFront(Context& context, IntersectionCurvePointDequeS& curve);
    static int extendCurveAtBack(Context& context, IntersectionCurvePointDequeS& curve);
    static bool checkLoopClosure(const IntersectionCurvePointDequeS& curve, const SurfacePointContainerS& points,
                                 const double* step, double tolerance, int flag);
    static bool isCoveredByTracedCurves(const IntersectionCurvePointDequeS& seed, const SurfacePointContainerS& points,
                                        const TracedCurveTreesS& trees, double mergeDistance);
    static int registerTracedCurve(const IntersectionCurvePointDequeS& curve, const SurfacePointContainerS& points,
                                   TracedCurveTreesS& trees);
    static int findOverlappingSingularRegion(const std::vector<IntersectionSurfaceSingularS>& singulars,
                                             const Numerix::AABBT<double, 2>& box1,
                                             const Numerix::AABBT<double, 2>& box2);
    static int findSingularRegionContaining(const std::vector<IntersectionSurfaceSingularS>& singulars,
                                            const Point2& uv1, const Point2& uv2);
    static bool liesInSingularRegions(const IntersectionCurvePointDequeS& curve, const SurfacePointContainerS& points,
                                      const std::vector<IntersectionSurfaceSingularS>& singulars);
    static double estimateMarchingStep(const Point3& p0, const Point3& t, const Point3& p1, double h);

    // Singular regions.
    static int locateSingularPoint(Context& context, IntersectionSurfaceSingularS& region);
    static int passSingularRegions(Context& context);
    static int traceThroughRegion(Context& context, bool front, double cu, double cv,
                                  const IntersectionSurfaceSingularS& region, std::deque<std::size_t>& trace,
                                  int& flags, double* duv1, double* duv2);

    // Both surfaces' rows (S, Su, Sv, Suu, Suv, Svv) at a stored point.
    static int evaluateBoth(const Context& context, const Point2& uv1, const Point2& uv2, int order, Point3* rows1,
                            Point3* rows2);
    static int derivativeOrder(const Context& context);

private:
    static int extendCurve(Context& context, IntersectionCurvePointDequeS& curve, bool front);
};

} // namespace Vectora
