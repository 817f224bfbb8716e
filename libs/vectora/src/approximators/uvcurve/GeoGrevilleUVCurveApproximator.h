#pragma once

#include <memory>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/GeoUVCurveApproximatorI.h>
#include <vectora/KnotVectorS.h>
#include <vectora/VectoraExport.h>

#include "NearestPointFunctorI.h"
#include "TriangulatedSurfaceS.h"
#include "UVSurfaceInfoS.h"

namespace Vectora {

class GeoBSplineCurve;
class GeoCurveI;
namespace detail {
class OperationTrace;
}

// Greville fitting of uv curves: the uv of the 3D curve at the Greville
// abscissae of a cubic knot vector are interpolated, the image on the
// surface is checked against the 3D curve span by span, and failing spans
// are halved until the tolerance is met or the pass limit is reached.
class VECTORA_EXPORT GeoGrevilleUVCurveApproximator final : public GeoUVCurveApproximatorI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;
    using Range = Numerix::RangeT<double>;
    using Functors = std::vector<NearestPointFunctorI*>;

    // Classification of a sampled uv point.
    enum PointFlag : int {
        eOrdinary = 0,
        eOnUSeam = 1,
        eOnVSeam = 2,
        eDegenerate = 4,
        eUnresolved = 8
    };

    bool setTolerance(double tolerance) override;
    bool setAngleTolerance(double angle, int unit) override;
    bool setMaxIteration(int count) override;
    bool setTemplateGenerator(GeoBSplineTemplateGeneratorI* generator) override;

    void execute(const std::vector<const GeoCurveFunctionI*>& curves, const std::vector<Range>& ranges,
                 const std::vector<int>& orientations, const GeoSurfaceFunctionI& surface,
                 const Numerix::AABBT<double, 2>& uvBox, GeoResultCurveContainerI& result,
                 SandBox* pool = nullptr) override;
    void execute(const std::vector<std::unique_ptr<GeoCurveI>>& curves, const std::vector<Range>& ranges,
                 const std::vector<int>& orientations, const GeoSurfaceFunctionI& surface,
                 const Numerix::AABBT<double, 2>& uvBox, GeoResultCurveContainerI& result,
                 SandBox* pool = nullptr) override;
    void execute(const GeoCurveFunctionI& curve, const Range& range, const GeoSurfaceFunctionI& surface,
                 const Numerix::AABBT<double, 2>& uvBox, GeoResultCurveI& result, SandBox* pool = nullptr) override;

    double getTolerance() const { return m_tolerance; }
    double getAngleTolerance() const { return m_angleTolerance; }
    int getMaxIteration() const { return m_maxIterations; }
    GeoBSplineTemplateGeneratorI* getTemplateGenerator() const { return m_templateGenerator; }

    // ---- Surface context and uv sampling ----

    // Fills the context whose surface and uv box are set.
    int setupSurfaceInfo(UVSurfaceInfoS& info) const;
    int setupTriangulatedSurface(const UVSurfaceInfoS& info, TriangulatedSurfaceS& triangulation,
                                 SandBox* pool) const;
    // The repaired uv of the curve at the parameters; the functor list must
    // not be empty. Above 100 parameters every functor works on its own thread.
    int evaluateUVPoints(const GeoCurveFunctionI& curve, const std::vector<double>& parameters,
                         const UVSurfaceInfoS& info, const Functors& functors, std::vector<Point2>& uvPoints,
                         std::vector<int>& flags, std::vector<int>& elements, std::vector<Range>& degenerate) const;
    static int unwrapUVPoints(const UVSurfaceInfoS& info, const std::vector<double>& parameters,
                              std::vector<Point2>& uvPoints, std::vector<int>& flags, std::vector<int>& elements,
                              std::vector<Range>& degenerate);
    static int adjustUVPoint(const UVSurfaceInfoS& info, std::size_t reference, std::size_t index,
                             std::vector<Point2>& uvPoints, const std::vector<int>& flags,
                             const std::vector<int>& elements);
    // value moved by whole periods to within half a period of the reference.
    static double shiftByPeriods(double value, double reference, double period);

    // ---- Fitting one curve ----

    // 0 within the tolerance, 4 a curve outside it somewhere, negative none
    // (the slot is then left as it was).
    int execute(const GeoCurveFunctionI& curve, const Range& range, const UVSurfaceInfoS& info,
                const Functors& functors, std::unique_ptr<GeoBSplineCurve>& uvCurve) const;
    int updateMockupUVCurve(const GeoCurveFunctionI& curve, const UVSurfaceInfoS& info, const Functors& functors,
                            GeoBSplineCurve& mockup, std::vector<Range>& degenerate) const;
    // 4 when a span failed, else 0: a passing point whose query answered a
    // positive code still passes.
    static int checkPrecision(const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface,
                              NearestPointFunctorI& functor, const GeoBSplineCurve& mockup,
                              const std::vector<bool>& spansToCheck, const std::vector<double>& testParameters,
                              const std::vector<Range>& degenerate, double tolerance,
                              std::vector<bool>& failedSpans);
    // Every flagged span halved; every interior knot triple.
    static void splitSpans(const KnotVectorS& knotVector, const std::vector<bool>& flags,
                           std::vector<double>& knots);

    // ---- Chains ----

    // Shifts fitted uv curves by whole periods so that consecutive ones meet
    // and the chain lies in the uv box.
    static int compensateBy3DCurveConnectPoints(const std::vector<GeoCurveI*>& uvCurves,
                                                const std::vector<Range>& ranges,
                                                const std::vector<int>& orientations, const UVSurfaceInfoS& info);

    // max(1, hardwareThreads - 1).
    static int generalFunctorCount(unsigned hardwareThreads);

private:
    // What one call prepares once for all its curves. Not movable once
    // prepared: the functors point into the triangulation.
    struct RunSetup {
        std::unique_ptr<SandBox> ownPool;
        SandBox* scratch = nullptr;
        UVSurfaceInfoS info;
        TriangulatedSurfaceS triangulation;
        std::vector<std::unique_ptr<NearestPointFunctorI>> functors;
    };
    // Scratch pool, surface context and functors; failures are logged on
    // the caller's trace.
    int prepareRun(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox, SandBox* pool,
                   double generalTolerance, detail::OperationTrace& trace, RunSetup& run) const;
    // Functors for the surface's kind; the triangulation is filled when a
    // general functor is needed.
    int makeFunctors(const UVSurfaceInfoS& info, TriangulatedSurfaceS& triangulation, SandBox* pool,
                     double generalTolerance, std::vector<std::unique_ptr<NearestPointFunctorI>>& functors) const;
    void executeList(const std::vector<const GeoCurveFunctionI*>& curves, const std::vector<Range>& ranges,
                     const std::vector<int>& orientations, const GeoSurfaceFunctionI& surface,
                     const Numerix::AABBT<double, 2>& uvBox, GeoResultCurveContainerI& result, SandBox* pool);
    // The exact plane cases; false when the general path must run.
    bool executeOnPlane(const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface,
                        GeoResultCurveI& result, int& status) const;

    double m_tolerance = 0.01;
    double m_angleTolerance = 0.01;
    int m_maxIterations = 5;
    GeoBSplineTemplateGeneratorI* m_templateGenerator = nullptr;
};

} // namespace Vectora
