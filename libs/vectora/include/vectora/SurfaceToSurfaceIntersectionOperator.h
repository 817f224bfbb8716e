#pragma once

#include <memory>
#include <vector>

#include <numerix/PointT.h>
#include <vectora/ECalculationSide.h>
#include <vectora/EFixParameterType.h>
#include <vectora/ESurfaceParameter.h>
#include <vectora/IntersectionCurvePointDequeS.h>
#include <vectora/IntersectionSurfaceSingularS.h>
#include <vectora/SectionedSurfaceS.h>
#include <vectora/SurfacePointContainerS.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveI;

// Intersection of two parametric surfaces: single points and marching
// directions, tracing of seeds into curves, and uv curves through traced
// points. Derivative rows are S, Su, Sv, Suu, Suv, Svv as the surfaces'
// evalDerivatives writes them. Fixed-parameter types 0 to 3: the first
// surface's u, its v, the second surface's u, its v.
class VECTORA_EXPORT SurfaceToSurfaceIntersectionOperator {
public:
    SurfaceToSurfaceIntersectionOperator() = delete;
    SurfaceToSurfaceIntersectionOperator& operator=(const SurfaceToSurfaceIntersectionOperator&) { return *this; }
    SurfaceToSurfaceIntersectionOperator& operator=(SurfaceToSurfaceIntersectionOperator&&) noexcept
    {
        return *this;
    }

    // Unit direction of the intersection curve, with a second-order answer
    // where the surfaces touch (order 2). nearTangent: the normals lie
    // within about one degree.
    static bool calculateMarchingDirection(int order, const Numerix::PointT<double, 3>* rows1,
                                           const Numerix::PointT<double, 3>* rows2, double* direction,
                                           bool* nearTangent = nullptr);
    // The two points lie within tol (compared with their squared distance).
    static bool checkIntersectionPoint(int order, const Numerix::PointT<double, 3>* rows1,
                                       const Numerix::PointT<double, 3>* rows2, double tol,
                                       bool* nearTangent = nullptr);

    // Intersection point on the iso-parameter curve of the fixed parameter,
    // from uv + duv; flags receive the box bounds touched when the point
    // had to be found on a box boundary.
    static int getIntersectionPnt(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, double tol,
                                  EFixParameterType fixType, const double* uv1, const double* uv2,
                                  const double* duv1, const double* duv2, double* uv1Out, double* uv2Out,
                                  int& flags);
    static int getIntersectionPnt(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, double tol,
                                  EFixParameterType fixType, const double* uv1, const double* uv2, double* uv1Out,
                                  double* uv2Out, int& flags);
    // The same with the fixed parameter chosen as the one that changes most
    // along the step (or along the marching direction without steps).
    static int getIntersectionPnt(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, double tol,
                                  ECalculationSide side, const double* uv1, const double* uv2, const double* duv1,
                                  const double* duv2, double* uv1Out, double* uv2Out, int& flags);
    static int getIntersectionPnt(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, double tol,
                                  ECalculationSide side, const double* uv1, const double* uv2, double* uv1Out,
                                  double* uv2Out, int& flags);
    // Best intersection point on the box boundary lines named by the flags.
    static int getIntersectionPnt_ContactBoundary(const SectionedSurfaceS& surface1,
                                                  const SectionedSurfaceS& surface2, double tol, int flags,
                                                  const double* uv1, const double* uv2, const double* duv1,
                                                  const double* duv2, double* uv1Out, double* uv2Out,
                                                  double* gap = nullptr);

    // uv B-spline curves of a traced curve on the first and the second
    // surface (as the side asks), refined until their midpoints lie on the
    // intersection; points the refinement adds are appended to the store.
    // 4 when a refinement stopped at maxPasses or 1000 spans.
    static int createIntersectionUVCurve(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2,
                                         double tol, int maxPasses, const IntersectionCurvePointDequeS& curve,
                                         SurfacePointContainerS& points, std::unique_ptr<GeoCurveI>& curve1,
                                         std::unique_ptr<GeoCurveI>& curve2, ECalculationSide side,
                                         std::vector<int>* idsOut = nullptr,
                                         std::vector<double>* parametersOut = nullptr);
    // uv B-spline curve of a surface cut by a plane through the listed uv
    // points, refined the same way; added uv points are appended. The
    // selector picks the iso direction of the corrector: 0 running in u, 1
    // in v, 2 the one the cut runs along most.
    static int createIntersectionUVCurve(const SectionedSurfaceS& surface,
                                         const Numerix::PointT<double, 3>& planeOrigin,
                                         const Numerix::PointT<double, 3>& planeNormal, double tol, int maxPasses,
                                         bool closed, const std::vector<int>& ids,
                                         std::vector<Numerix::PointT<double, 2>>& uvPoints,
                                         std::unique_ptr<GeoCurveI>& curve, std::vector<int>* idsOut,
                                         std::vector<double>* parametersOut, ESurfaceParameter selector);

    // Marches the seed curves along the intersection, records singular
    // regions, passes or joins curves through them and cleans the curves.
    static int traceByMarchingMethod(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2,
                                     ECalculationSide side, double tolerance, double mergeDistance,
                                     std::vector<IntersectionCurvePointDequeS>& curves,
                                     std::vector<IntersectionSurfaceSingularS>& singulars,
                                     SurfacePointContainerS& points);
};

} // namespace Vectora
