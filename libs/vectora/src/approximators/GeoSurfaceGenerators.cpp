// Draft and extrude surface generators: quintic B-spline surfaces of a draft
// surface and of a surface extended beyond its box.
#include <vectora/GeoDraftSurfaceGeneratorI.h>
#include <vectora/GeoExtrudeSurfaceGeneratorI.h>

#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include <numerix/LoggerI.h>
#include <vectora/EFixParameterType.h>
#include <vectora/EGeoReturn.h>
#include <vectora/Geo3DCurveEvaluator.h>
#include <vectora/GeoCurveEvaluator.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeoSurfaceEvaluator.h>
#include <vectora/GeometricOperator.h>

#include "detail/OperationTrace.h"
#include "approximators/GeoGrevilleCurveApproximator.h"
#include "approximators/GeoGrevilleSurfaceApproximator.h"
#include "geometry/GeoBSplineCurve.h"
#include "geometry/GeoBSplineSurface.h"
#include "geometry/GeoDraftSurfaceFunction.h"
#include "geometry/GeoExtrudeSurfaceFunction.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Box2 = Numerix::AABBT<double, 2>;

constexpr int kMaxIterations = 10;
constexpr double kOneDegree = 0.017453292519943295;

template <typename... Args>
void logFailure(const wchar_t* format, Args... args) {
    GetLogger(nullptr).printLine(eLogLevelFailure, format, args...);
}

using Frame = detail::ScopedTrace;

std::vector<double> clampedKnots(const Range& range) {
    std::vector<double> knots(6, range.getLower());
    knots.insert(knots.end(), 6, range.getUpper());
    return knots;
}

// Quintic mock-up over the box, a single span each way.
std::unique_ptr<GeoBSplineSurface> quinticMockup(const Range& u, const Range& v) {
    try {
        return std::make_unique<GeoBSplineSurface>(5, 5, clampedKnots(u), clampedKnots(v));
    } catch (...) {
        return nullptr;
    }
}

// Replaces one direction's knots, leaving zero control points.
bool setSurfaceKnots(GeoBSplineSurface& surface, int direction, const std::vector<double>& knots) {
    KnotVectorS u;
    KnotVectorS v;
    surface.getKnotVector(0, u);
    surface.getKnotVector(1, v);
    KnotVectorS& target = direction == 0 ? u : v;
    target.knots = knots;
    target.update();
    const std::size_t count = static_cast<std::size_t>(std::max(u.getControlPointCount(), 0)) *
                              static_cast<std::size_t>(std::max(v.getControlPointCount(), 0));
    return surface.setKnotVectorsAndControlPoints(u, v, std::vector<Point3>(count, Point3()));
}

// Fits a quintic curve to the evaluator's curve over the range; its knots.
int curveKnots(GeoCurveEvaluatorI& evaluator, const Range& range, std::vector<double>& knots) {
    GeoBSplineCurve mockup(3, 5, clampedKnots(range));
    std::vector<bool> flags;
    std::vector<double> checkKnots;
    std::vector<double> checkParameters;
    CurveEvaluationResultS record;
    const int status =
        GeoGrevilleCurveApproximator::execute(kMaxIterations, evaluator, mockup, flags, checkKnots, checkParameters,
                                              record);
    if (status >= 0) mockup.getKnots(knots);
    return status;
}

int runSurfaceLoop(GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& mockup, const std::vector<EvaluateCurveS>& curves,
                   bool& within) {
    std::vector<bool> uFlags;
    std::vector<bool> vFlags;
    std::vector<double> uCheckKnots;
    std::vector<double> vCheckKnots;
    std::vector<double> uCheckParameters;
    std::vector<double> vCheckParameters;
    SurfaceEvaluationResultS record;
    const int status = GeoGrevilleSurfaceApproximator::execute(kMaxIterations, evaluator, mockup, uFlags, vFlags,
                                                               uCheckKnots, vCheckKnots, uCheckParameters,
                                                               vCheckParameters, record, nullptr, curves);
    within = record.isWithinTolerance;
    return status;
}

// The draft function builds its sections lazily while it is evaluated, so
// it is sampled on one thread, in grid order.
class SequentialSurfaceEvaluator final : public GeoSurfaceEvaluator {
public:
    explicit SequentialSurfaceEvaluator(const GeoSurfaceFunctionI& surface)
        : GeoSurfaceEvaluator(surface), m_surface(surface) {}
    int getPoints(const std::vector<double>& u, const std::vector<double>& v,
                  std::vector<Point3>& points) const override {
        points.resize(u.size() * v.size());
        for (std::size_t j = 0; j < v.size(); ++j)
            for (std::size_t i = 0; i < u.size(); ++i) {
                const int status = m_surface.evalPoint(u[i], v[j], points[i + j * u.size()]);
                if (status < 0) return status;
            }
        return eGeoSuccess;
    }

private:
    const GeoSurfaceFunctionI& m_surface;
};

class GeoDraftSurfaceGenerator final : public GeoDraftSurfaceGeneratorI {
public:
    bool setDistanceTolerance(double tolerance) override {
        if (tolerance <= 0.0) return false;
        m_tolerance = tolerance;
        return true;
    }
    bool setDraftDirection(const Point3& direction) override {
        m_direction = direction;
        const double length = direction.length();
        if (length < 2.220446049250313e-16) return false;
        m_direction = direction * (1.0 / length);
        return true;
    }
    bool setDraftAngle(double angle, int unit) override {
        m_angle = unit != 0 ? angle : angle / 180.0 * std::numbers::pi;
        return true;
    }
    bool setDraftSide(int side) override {
        m_side = side;
        return true;
    }

    void execute(const GeoCurveFunctionI& directrix, const Range& uRange, const Range& vRange,
                 GeoResultSurfaceI& result, SandBox* /*box*/) override {
        Frame frame(L"Vectora::GeoDraftSurfaceGenerator::execute");
        result.setStatus(run(directrix, uRange, vRange, result));
    }

private:
    int run(const GeoCurveFunctionI& directrix, const Range& uRange, const Range& vRange,
            GeoResultSurfaceI& result) const {
        // The draft function takes only 3D directrices.
        if (directrix.getDimension() != 3) return eGeoOutOfRange;
        std::unique_ptr<GeoDraftSurfaceFunction> draft;
        try {
            draft = std::make_unique<GeoDraftSurfaceFunction>(directrix);
        } catch (...) {
            return eGeoOutOfRange;
        }
        if (!draft->setDraftDirection(m_direction) || m_tolerance <= 0.0) return eGeoOutOfRange;
        draft->setDraftAngle(m_angle, 1);
        draft->setTolerance(m_tolerance);
        draft->setDraftSide(m_side);

        std::unique_ptr<GeoBSplineSurface> mockup = quinticMockup(uRange, vRange);
        if (!mockup) {
            logFailure(L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
            return eGeoNoScratch;
        }
        // The directrix alone gives the knots in u; whether that fit met the
        // tolerance does not matter.
        GeoCurveEvaluator curveEvaluator(directrix);
        curveEvaluator.setDistanceTolerance(m_tolerance);
        std::vector<double> uKnots;
        int status = curveKnots(curveEvaluator, uRange, uKnots);
        if (status < 0) {
            logFailure(L"[line:%d] execute() was failed. eStat = %d.", __LINE__, status);
            return status;
        }
        if (!setSurfaceKnots(*mockup, 0, uKnots)) return eGeoCalledStepFailed;

        SequentialSurfaceEvaluator evaluator(*draft);
        evaluator.setDistanceTolerance(m_tolerance);
        evaluator.setAngleTolerance(kOneDegree);
        bool within = true;
        status = runSurfaceLoop(evaluator, *mockup, {}, within);
        if (status < 0) {
            logFailure(L"[line:%d] GeoGrevilleSurfaceApproximator::execute() was failed. eStat = %d", __LINE__, status);
            return status;
        }
        result.setSurface(std::move(mockup));
        return within ? eGeoSuccess : eGeoNotConverged;
    }

    Point3 m_direction{0.0, 0.0, 0.0};
    double m_angle = std::numbers::pi / 2;
    int m_side = 0;
    double m_tolerance = 0.01;
};

// Knots of degree 5 stretched to the target range: ends six times, inner
// knots three times; an end moves out only beyond the threshold, else the
// old end gives way to the target's.
std::vector<double> stretchKnots(const std::vector<double>& knots, const Range& target, double threshold) {
    KnotVectorS kv;
    kv.degree = 5;
    kv.knots = knots;
    kv.update();
    std::vector<double> distinct;
    kv.getDistinctKnots(distinct);
    std::vector<double> out;
    const double a = target.getLower();
    const double b = target.getUpper();
    const double k0 = distinct.front();
    const double kn = distinct.back();
    if (k0 > a) {
        out.insert(out.end(), 6, a);
        if (std::fabs(a - k0) > threshold) out.insert(out.end(), 3, k0);
    } else {
        out.insert(out.end(), 6, k0);
    }
    for (std::size_t i = 1; i + 1 < distinct.size(); ++i) out.insert(out.end(), 3, distinct[i]);
    if (b > kn) {
        if (std::fabs(b - kn) > threshold) out.insert(out.end(), 3, kn);
        out.insert(out.end(), 6, b);
    } else {
        out.insert(out.end(), 6, kn);
    }
    return out;
}

class GeoExtrudeSurfaceGenerator final : public GeoExtrudeSurfaceGeneratorI {
public:
    bool setDistanceTolerance(double tolerance) override {
        if (tolerance <= 0.0) return false;
        m_tolerance = tolerance;
        return true;
    }

    void execute(const GeoSurfaceFunctionI& surface, const Box2& uvBox, const Box2& targetBox,
                 GeoResultSurfaceI& result, const std::vector<EvaluateCurveRangeS>* curves, SandBox* box) override {
        Frame frame(L"Vectora::GeoExtrudeSurfaceGenerator::execute");
        result.setStatus(run(surface, uvBox, targetBox, result, curves, box));
    }

private:
    int run(const GeoSurfaceFunctionI& surface, const Box2& uvBox, const Box2& targetBox, GeoResultSurfaceI& result,
            const std::vector<EvaluateCurveRangeS>* curves, SandBox* box) const {
        const Range uRange(uvBox.getMin()[0], uvBox.getMax()[0]);
        const Range vRange(uvBox.getMin()[1], uvBox.getMax()[1]);
        std::unique_ptr<GeoBSplineSurface> mockup = quinticMockup(uRange, vRange);
        if (!mockup) {
            logFailure(L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
            return eGeoNoScratch;
        }
        std::vector<EvaluateCurveS> sampled;
        if (curves) {
            const int status = GeoGrevilleSurfaceApproximator::sampleCurves(
                L"Vectora::GeoExtrudeSurfaceGenerator::getEvaluteCurveInfomations", surface, *curves, sampled, box);
            if (status != 0) {
                logFailure(L"[line:%d] getEvaluteCurveInfomations() was failed. eStat = %d", __LINE__, status);
                return status;
            }
        }
        double ru = 0.0;
        double rv = 0.0;
        int status = GeometricOperator::estimateRoughLengthRatio(surface, uvBox, ru, rv);
        if (status < 0) {
            logFailure(L"[line:%d] estimateRoughLengthRatio() was failed. eStat = %d", __LINE__, status);
            return status;
        }
        if (ru < 1e-14 || rv < 1e-14) {
            logFailure(L"[line:%d] can't extension surface because of singularity.", __LINE__);
            return eGeoDegenerate;
        }
        // Parameter steps of one distance tolerance in each direction. (An
        // angle in radians divided by a length ratio is no parameter length;
        // v uses the distance tolerance as u does.)
        const double hu = m_tolerance / ru;
        const double hv = m_tolerance / rv;
        const double width = uRange.getUpper() - uRange.getLower();
        const double height = vRange.getUpper() - vRange.getLower();

        if (width > 5.0 * hu && height > 5.0 * hv) {
            GeoSurfaceEvaluator evaluator(surface);
            evaluator.setDistanceTolerance(m_tolerance);
            evaluator.setAngleTolerance(kOneDegree);
            bool within = true;
            status = runSurfaceLoop(evaluator, *mockup, sampled, within);
        } else {
            // A narrow box: one boundary curve gives the knots across it.
            const bool narrowU = width <= 5.0 * hu;
            Geo3DUVFixedCurveEvaluator evaluator(narrowU ? eFixU : eFixV,
                                                 narrowU ? uRange.getLower() : vRange.getLower(), surface);
            evaluator.setDistanceTolerance(m_tolerance);
            std::vector<double> knots;
            status = curveKnots(evaluator, narrowU ? vRange : uRange, knots);
            if (status >= 0 && !setSurfaceKnots(*mockup, narrowU ? 1 : 0, knots)) status = eGeoCalledStepFailed;
        }
        if (status < 0) {
            logFailure(L"[line:%d] GeoGrevilleSurfaceApproximator::execute() was failed. eStat = %d", __LINE__, status);
            return status;
        }

        std::vector<double> uKnots;
        std::vector<double> vKnots;
        mockup->getKnots(0, uKnots);
        mockup->getKnots(1, vKnots);
        if (!setSurfaceKnots(*mockup, 0,
                             stretchKnots(uKnots, Range(targetBox.getMin()[0], targetBox.getMax()[0]), hu)) ||
            !setSurfaceKnots(*mockup, 1,
                             stretchKnots(vKnots, Range(targetBox.getMin()[1], targetBox.getMax()[1]), hv)))
            return eGeoCalledStepFailed;

        const GeoExtrudeSurfaceFunction extension(uvBox, surface);
        GeoSurfaceEvaluator evaluator(extension);
        evaluator.setDistanceTolerance(m_tolerance);
        evaluator.setAngleTolerance(kOneDegree);
        bool within = true;
        status = runSurfaceLoop(evaluator, *mockup, sampled, within);
        if (status < 0) {
            logFailure(L"[line:%d] GeoGrevilleSurfaceApproximator::execute() was failed. eStat = %d", __LINE__, status);
            return status;
        }
        result.setSurface(std::move(mockup));
        return within ? eGeoSuccess : eGeoNotConverged;
    }

    double m_tolerance = 0.01;
};

} // namespace

GeoDraftSurfaceGeneratorI::~GeoDraftSurfaceGeneratorI() = default;
GeoExtrudeSurfaceGeneratorI::~GeoExtrudeSurfaceGeneratorI() = default;

GeoDraftSurfaceGeneratorI* GeoDraftSurfaceGeneratorI::createDraftSurfaceGenerator() {
    return new (std::nothrow) GeoDraftSurfaceGenerator();
}

GeoExtrudeSurfaceGeneratorI* GeoExtrudeSurfaceGeneratorI::createExtrudeSurfaceGenerator() {
    return new (std::nothrow) GeoExtrudeSurfaceGenerator();
}

} // namespace Vectora
