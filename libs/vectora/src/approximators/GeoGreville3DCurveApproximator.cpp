// 3D curves that follow uv curves on surfaces.
#include <vectora/Geo3DCurveApproximatorI.h>

#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/Geo3DCurveEvaluator.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

#include "approximators/GeoGrevilleCurveApproximator.h"
#include "geometry/GeoBSplineCurve.h"
#include "PositiveSetting.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

constexpr const wchar_t* kTrace = L"Vectora::GeoGreville3DCurveApproximator::execute";

template <typename... Args>
void logFailure(const wchar_t* format, Args... args) {
    GetLogger(nullptr).printLine(eLogLevelFailure, format, args...);
}

// A uv line or circle on a plane is an exact line or circle in space.
bool convertOnPlane(const GeoCurveFunctionI& uvCurve, const GeoPlaneI& plane, GeoResultCurveI& result) {
    Point3 uAxis;
    Point3 vAxis;
    if (!plane.getAxes(uAxis, vAxis)) return false;
    if (uvCurve.getGeometricType() == eGeoLine) {
        const auto* line = dynamic_cast<const GeoLineI*>(&uvCurve);
        if (!line) return false;
        auto space = GeometricFactory::createGeoLine(3);
        if (!space) return false;
        const Point3& o = line->getOrigin();
        const Point3& d = line->getDirection();
        Point3 origin;
        if (plane.evalPoint(o[0], o[1], origin) != 0) return false;
        space->setOrigin(origin);
        if (!space->setDirection(uAxis * d[0] + vAxis * d[1], false)) return false;
        result.setCurve(std::move(space), nullptr);
        return true;
    }
    if (uvCurve.getGeometricType() == eGeoCircle) {
        const auto* circle = dynamic_cast<const GeoCircleI*>(&uvCurve);
        if (!circle) return false;
        auto space = GeometricFactory::createGeoCircle(3);
        if (!space) return false;
        const Point3& c = circle->getCenter();
        Point3 centre;
        if (plane.evalPoint(c[0], c[1], centre) != 0) return false;
        space->setCenter(centre);
        if (!space->setRadius(circle->getRadius())) return false;
        const Point3 normal = circle->getNormal()[2] >= 0.0 ? plane.getNormal() : plane.getNormal() * -1.0;
        if (!space->setNormal(normal)) return false;
        Point3 reference;
        if (circle->getReferenceDirection(reference) &&
            !space->setReferenceDirection(uAxis * reference[0] + vAxis * reference[1], false))
            return false;
        result.setCurve(std::move(space), nullptr);
        return true;
    }
    return false;
}

// A uv line along v on a tabulated cylinder whose image is straight and
// whose parameter measures length is an exact line.
bool convertOnTabulatedCylinder(const GeoCurveFunctionI& uvCurve, const Range& range,
                                const GeoSurfaceFunctionI& surface, double angleTolerance, double tolerance,
                                GeoResultCurveI& result) {
    if (uvCurve.getGeometricType() != eGeoLine) return false;
    const auto* line = dynamic_cast<const GeoLineI*>(&uvCurve);
    if (!line || std::fabs(line->getDirection()[1]) < std::cos(angleTolerance)) return false;
    const auto imageAt = [&](double t, Point3& p) {
        double uv[3] = {0.0, 0.0, 0.0};
        if (uvCurve.evalPoint(t, uv) != 0) return false;
        return surface.evalPoint(uv[0], uv[1], p) == 0;
    };
    Point3 p0;
    Point3 p1;
    if (!imageAt(range.getLower(), p0) || !imageAt(range.getUpper(), p1)) return false;
    const double length = (p1 - p0).length();
    if (length < 2.220446049250313e-16) return false;
    const Point3 direction = (p1 - p0) * (1.0 / length);
    const double w = std::fabs(range.getUpper() - range.getLower());
    if (std::fabs(length - w) > tolerance) return false;
    const Point3 origin = p0 - direction * range.getLower();
    for (int j = 0; j < 10; ++j) {
        const double t = j == 9 ? range.getUpper() : range.getLower() + j * w / 9.0;
        Point3 s;
        if (!imageAt(t, s)) return false;
        Point3 foot;
        if (Numerix::MathematicalOperator::getNearestPntOfLine(origin, direction, s, foot) < 0) return false;
        if ((s - foot).squaredLength() >= tolerance * tolerance) return false;
    }
    auto space = GeometricFactory::createGeoLine(3);
    if (!space) return false;
    space->setOrigin(origin);
    if (!space->setDirection(direction, false)) return false;
    result.setCurve(std::move(space), nullptr);
    return true;
}

class GeoGreville3DCurveApproximator final : public Geo3DCurveApproximatorI {
public:
    bool setDistanceTolerance(double tolerance) override {
        return detail::setPositive(tolerance, m_tolerance);
    }
    bool setAngleTolerance(double angle, int unit) override {
        return detail::setPositiveAngle(angle, unit, m_angleTolerance);
    }
    void enableBurstCheck(bool on) override { m_burstCheck = on; }
    bool setMaxIterationCount(int count) override {
        return detail::setPositive(count, m_maxIterations);
    }

    void execute(const GeoCurveFunctionI& uvCurve, const Range& range, const GeoSurfaceFunctionI& surface,
                 GeoResultCurveI& result) override {
        LoggerI& logger = GetLogger(nullptr);
        const bool tracing = logger.isEnabled(kTrace);
        if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kTrace);
        result.setStatus(run(uvCurve, range, surface, result));
        if (tracing) logger.printLine(eLogLevelInfo, L"--- end %s ---", kTrace);
    }

private:
    int run(const GeoCurveFunctionI& uvCurve, const Range& range, const GeoSurfaceFunctionI& surface,
            GeoResultCurveI& result) const {
        const GeoCurveOnSurfaceFunction image(uvCurve, surface);
        const int checked = GeometricOperator::checkDegenerate(image, range, m_tolerance * 0.5);
        if (checked < 0) return checked;

        const int kind = surface.getGeometricType();
        if (kind == eGeoPlane) {
            const auto* plane = dynamic_cast<const GeoPlaneI*>(&surface);
            if (plane && convertOnPlane(uvCurve, *plane, result)) return checked;
        } else if (kind == eGeoTabulatedCylinder) {
            if (convertOnTabulatedCylinder(uvCurve, range, surface, m_angleTolerance, m_tolerance, result))
                return checked;
        }

        BSplineCurveTemplateS curveTemplate;
        int status = BSplineOperator::setupBSplineCurveTemplate(uvCurve, range, 5, curveTemplate);
        if (status != 0) {
            logFailure(L"[line:%d] setupBSplineCurveTemplate() was failed. eStat = %d.", __LINE__, status);
            return status;
        }
        std::unique_ptr<GeoBSplineCurve> mockup;
        try {
            mockup = std::make_unique<GeoBSplineCurve>(3, curveTemplate.degree, curveTemplate.knots);
        } catch (...) {
            logFailure(L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
            return eGeoNoScratch;
        }
        Geo3DCurveEvaluator evaluator(uvCurve, surface);
        if (!evaluator.setDistanceTolerance(m_tolerance)) {
            logFailure(L"[line:%d] cCrvEvltr.setDistanceTolerance() was failed.", __LINE__);
            return eGeoCalledStepFailed;
        }
        if (m_burstCheck) evaluator.enableBurstCheck(true);

        std::vector<bool> spanFlags;
        std::vector<double> checkKnots;
        std::vector<double> checkParameters;
        CurveEvaluationResultS record;
        status = GeoGrevilleCurveApproximator::execute(m_maxIterations, evaluator, *mockup, spanFlags, checkKnots,
                                                       checkParameters, record);
        if (status < 0) {
            logFailure(L"[line:%d] execute() was failed.", __LINE__);
            return status;
        }
        result.setCurve(std::move(mockup), nullptr);
        return status;
    }

    double m_tolerance = 0.01;
    double m_angleTolerance = 0.01;
    int m_maxIterations = 16;
    bool m_burstCheck = false;
};

} // namespace

Geo3DCurveApproximatorI::~Geo3DCurveApproximatorI() = default;

Geo3DCurveApproximatorI* Geo3DCurveApproximatorI::createGreville3DCurveApproximator() {
    return new (std::nothrow) GeoGreville3DCurveApproximator();
}

} // namespace Vectora
