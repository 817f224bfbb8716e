#include "approximators/uvcurve/GeoGrevilleUVCurveApproximator.h"

#include <cmath>
#include <new>
#include <numbers>
#include <thread>

#include <numerix/SandBox.h>
#include <numerix/UsableThreads.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoResultCurveContainerI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricFactory.h>

#include "approximators/uvcurve/ConeNearestPointFunctor.h"
#include "approximators/uvcurve/CylinderNearestPointFunctor.h"
#include "approximators/uvcurve/GeneralSurfaceNearestPointFunctor.h"
#include "approximators/uvcurve/PlaneNearestPointFunctor.h"
#include "approximators/uvcurve/SphereNearestPointFunctor.h"
#include "detail/OperationTrace.h"
#include "geometry/GeoBSplineCurve.h"
#include "../PositiveSetting.h"

namespace Vectora {

namespace {

using Point2 = GeoGrevilleUVCurveApproximator::Point2;
using Point3 = GeoGrevilleUVCurveApproximator::Point3;
using Range = GeoGrevilleUVCurveApproximator::Range;
using Box2 = Numerix::AABBT<double, 2>;
using Trace = detail::OperationTrace;
using OwnedFunctors = std::vector<std::unique_ptr<NearestPointFunctorI>>;

constexpr const wchar_t* kExecuteTrace = L"Vectora::GeoGrevilleUVCurveApproximator::execute";

template <typename... Args>
void fail(Trace& trace, const wchar_t* format, Args... args) {
    if (trace.on()) trace.failure(format, args...);
}

GeoGrevilleUVCurveApproximator::Functors borrow(const OwnedFunctors& functors) {
    GeoGrevilleUVCurveApproximator::Functors list;
    list.reserve(functors.size());
    for (const auto& f : functors) list.push_back(f.get());
    return list;
}

// The caller's pool, else one of the call's own; null when none can be made.
SandBox* takePool(SandBox* given, std::unique_ptr<SandBox>& own) {
    if (given) return given;
    try {
        own = std::make_unique<SandBox>();
    } catch (...) {
        return nullptr;
    }
    return own.get();
}

// Whole periods moving `from` to within half a period of `to`; 0 when none.
double periodShift(double from, double to, double period) {
    return GeoGrevilleUVCurveApproximator::shiftByPeriods(from, to, period) - from;
}

bool inAnyBox(const UVSurfaceInfoS& info, const Point2& p) {
    for (const Box2& b : info.degenerateBoxes)
        if (b.contains(p)) return true;
    return false;
}

} // namespace

GeoUVCurveApproximatorI::~GeoUVCurveApproximatorI() = default;

GeoUVCurveApproximatorI* GeoUVCurveApproximatorI::createGrevilleUVCurveApproximator() {
    return new (std::nothrow) GeoGrevilleUVCurveApproximator();
}

std::unique_ptr<GeoUVCurveApproximatorI> GeoUVCurveApproximatorI::create() {
    return std::unique_ptr<GeoUVCurveApproximatorI>(createGrevilleUVCurveApproximator());
}

bool GeoGrevilleUVCurveApproximator::setTolerance(double tolerance) {
    return detail::setPositive(tolerance, m_tolerance);
}

bool GeoGrevilleUVCurveApproximator::setAngleTolerance(double angle, int unit) {
    return detail::setPositiveAngle(angle, unit, m_angleTolerance);
}

bool GeoGrevilleUVCurveApproximator::setMaxIteration(int count) {
    return detail::setPositive(count, m_maxIterations);
}

bool GeoGrevilleUVCurveApproximator::setTemplateGenerator(GeoBSplineTemplateGeneratorI* generator) {
    m_templateGenerator = generator;
    return true;
}

int GeoGrevilleUVCurveApproximator::makeFunctors(const UVSurfaceInfoS& info, TriangulatedSurfaceS& triangulation,
                                                 SandBox* pool, double generalTolerance,
                                                 OwnedFunctors& functors) const {
    const GeoSurfaceFunctionI& surface = *info.surface;
    functors.clear();
    try {
        switch (surface.getGeometricType()) {
        case eGeoPlane:
            if (auto* plane = dynamic_cast<const GeoPlaneI*>(&surface)) {
                functors.push_back(std::make_unique<PlaneNearestPointFunctor>(*plane));
                return eGeoSuccess;
            }
            break;
        case eGeoCylinder:
            if (auto* cylinder = dynamic_cast<const GeoCylinderI*>(&surface)) {
                functors.push_back(std::make_unique<CylinderNearestPointFunctor>(*cylinder));
                return eGeoSuccess;
            }
            break;
        case eGeoCone:
            if (auto* cone = dynamic_cast<const GeoConeI*>(&surface)) {
                functors.push_back(std::make_unique<ConeNearestPointFunctor>(*cone));
                return eGeoSuccess;
            }
            break;
        case eGeoSphere:
            if (auto* sphere = dynamic_cast<const GeoSphereI*>(&surface)) {
                functors.push_back(std::make_unique<SphereNearestPointFunctor>(*sphere));
                return eGeoSuccess;
            }
            break;
        default:
            break;
        }
        const int status = setupTriangulatedSurface(info, triangulation, pool);
        if (status < 0) return status;
        const int count = generalFunctorCount(Numerix::usableThreadCount());
        for (int k = 0; k < count; ++k)
            functors.push_back(std::make_unique<GeneralSurfaceNearestPointFunctor>(surface, *info.uvBox, triangulation,
                                                                                   generalTolerance));
    } catch (const std::bad_alloc&) {
        functors.clear();
        return eGeoNoScratch;
    }
    return eGeoSuccess;
}

bool GeoGrevilleUVCurveApproximator::executeOnPlane(const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface,
                                                    GeoResultCurveI& result, int& status) const {
    if (surface.getGeometricType() != eGeoPlane) return false;
    const auto* plane = dynamic_cast<const GeoPlaneI*>(&surface);
    if (!plane) return false;

    if (curve.getGeometricType() == eGeoLine) {
        const auto* line = dynamic_cast<const GeoLineI*>(&curve);
        if (!line) return false;
        std::unique_ptr<GeoLineI> uvLine = GeometricFactory::createGeoLine(2);
        if (!uvLine) {
            status = eGeoNoScratch;
            return true;
        }
        double origin[2] = {0.0, 0.0};
        double direction[2] = {0.0, 0.0};
        status = plane->getParameter(line->getOrigin(), origin);
        if (status < 0) return true;
        status = plane->getDirectionComponents(line->getDirection(), direction);
        if (status < 0) return true;
        uvLine->setOrigin(Point3(origin[0], origin[1], 0.0));
        // A line across the plane has no uv line.
        if (!uvLine->setDirection(Point3(direction[0], direction[1], 0.0), false)) {
            status = eGeoDegenerate;
            return true;
        }
        result.setCurve(std::move(uvLine), nullptr);
        status = eGeoSuccess;
        return true;
    }

    if (curve.getGeometricType() == eGeoCircle) {
        const auto* circle = dynamic_cast<const GeoCircleI*>(&curve);
        if (!circle) return false;
        const double r = circle->getRadius();
        const double ratio = r / m_tolerance;
        const double limit = 1.0 - std::sqrt(1.0 / (ratio * ratio + 1.0));
        if (!(circle->getNormal().dot(plane->getNormal()) > limit)) return false;
        std::unique_ptr<GeoCircleI> uvCircle = GeometricFactory::createGeoCircle(2);
        if (!uvCircle) {
            status = eGeoNoScratch;
            return true;
        }
        double centre[2] = {0.0, 0.0};
        status = plane->getParameter(circle->getCenter(), centre);
        if (status < 0) return true;
        uvCircle->setCenter(Point3(centre[0], centre[1], 0.0));
        uvCircle->setRadius(r);
        Point3 reference;
        if (circle->getReferenceDirection(reference)) {
            double direction[2] = {0.0, 0.0};
            status = plane->getDirectionComponents(reference, direction);
            if (status < 0) return true;
            uvCircle->setReferenceDirection(Point3(direction[0], direction[1], 0.0), false);
        }
        result.setCurve(std::move(uvCircle), nullptr);
        status = eGeoSuccess;
        return true;
    }
    return false;
}

int GeoGrevilleUVCurveApproximator::prepareRun(const GeoSurfaceFunctionI& surface, const Box2& uvBox, SandBox* pool,
                                               double generalTolerance, Trace& trace, RunSetup& run) const {
    run.scratch = takePool(pool, run.ownPool);
    if (!run.scratch) {
        fail(trace, L"[line:%d] memory allocation for cSndBoxP was failed.", __LINE__);
        return eGeoNoScratch;
    }
    run.info.surface = &surface;
    run.info.uvBox = &uvBox;
    int status = setupSurfaceInfo(run.info);
    if (status < 0) return status;
    status = makeFunctors(run.info, run.triangulation, run.scratch, generalTolerance, run.functors);
    if (status < 0) fail(trace, L"[line:%d] setupTriangulatedSurface() was failed. eStat = %d", __LINE__, status);
    return status;
}

void GeoGrevilleUVCurveApproximator::execute(const GeoCurveFunctionI& curve, const Range& range,
                                             const GeoSurfaceFunctionI& surface, const Box2& uvBox,
                                             GeoResultCurveI& result, SandBox* pool) {
    Trace trace(kExecuteTrace);
    int status = eGeoSuccess;
    if (executeOnPlane(curve, surface, result, status)) {
        result.setStatus(trace.finish(status, nullptr));
        return;
    }

    RunSetup run;
    status = prepareRun(surface, uvBox, pool, m_tolerance, trace, run);
    if (status >= 0) {
        std::unique_ptr<GeoBSplineCurve> uvCurve;
        status = execute(curve, range, run.info, borrow(run.functors), uvCurve);
        if (status >= 0)
            result.setCurve(std::move(uvCurve), nullptr);
        else
            fail(trace, L"[line:%d] execute() was failed. eStat = %d", __LINE__, status);
    }
    result.setStatus(status);
    trace.finish(status, nullptr);
}

void GeoGrevilleUVCurveApproximator::execute(const std::vector<const GeoCurveFunctionI*>& curves,
                                             const std::vector<Range>& ranges, const std::vector<int>& orientations,
                                             const GeoSurfaceFunctionI& surface, const Box2& uvBox,
                                             GeoResultCurveContainerI& result, SandBox* pool) {
    executeList(curves, ranges, orientations, surface, uvBox, result, pool);
}

void GeoGrevilleUVCurveApproximator::execute(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                             const std::vector<Range>& ranges, const std::vector<int>& orientations,
                                             const GeoSurfaceFunctionI& surface, const Box2& uvBox,
                                             GeoResultCurveContainerI& result, SandBox* pool) {
    std::vector<const GeoCurveFunctionI*> functions;
    functions.reserve(curves.size());
    for (const auto& c : curves) functions.push_back(c.get());
    executeList(functions, ranges, orientations, surface, uvBox, result, pool);
}

void GeoGrevilleUVCurveApproximator::executeList(const std::vector<const GeoCurveFunctionI*>& curves,
                                                 const std::vector<Range>& ranges,
                                                 const std::vector<int>& orientations,
                                                 const GeoSurfaceFunctionI& surface, const Box2& uvBox,
                                                 GeoResultCurveContainerI& result, SandBox* pool) {
    Trace trace(kExecuteTrace);
    const std::size_t n = curves.size();
    // One range and one flag per curve, and a curve behind every entry.
    bool wellFormed = n > 0 && ranges.size() >= n && orientations.size() >= n;
    for (const GeoCurveFunctionI* c : curves) wellFormed = wellFormed && c != nullptr;
    if (!wellFormed) {
        result.setStatus(trace.finish(eGeoOutOfRange, nullptr));
        return;
    }

    RunSetup run;
    int status = prepareRun(surface, uvBox, pool, m_tolerance * 0.5, trace, run);
    if (status < 0) {
        result.setStatus(trace.finish(status, nullptr));
        return;
    }
    const UVSurfaceInfoS& info = run.info;
    const Functors list = borrow(run.functors);

    std::vector<std::unique_ptr<GeoBSplineCurve>> uvCurves(n);
    bool missed = false;
    for (std::size_t i = 0; i < n; ++i) {
        status = execute(*curves[i], ranges[i], info, list, uvCurves[i]);
        if (status < 0) {
            fail(trace, L"[line:%d] execute() was failed. eStat = %d", __LINE__, status);
            result.setStatus(trace.finish(status, nullptr));
            return;
        }
        missed = missed || status == eGeoNotConverged;
    }
    if (info.uKind == 1 || info.vKind == 1) {
        std::vector<GeoCurveI*> fitted;
        for (const auto& c : uvCurves) fitted.push_back(c.get());
        status = compensateBy3DCurveConnectPoints(fitted, ranges, orientations, info);
        if (status < 0) {
            fail(trace, L"[line:%d] compensateBy3DCurveConnectPoints() was failed. eStat = %d", __LINE__, status);
            result.setStatus(trace.finish(status, nullptr));
            return;
        }
    }
    for (std::size_t i = 0; i < n; ++i) result.setCurve(static_cast<int>(i), std::move(uvCurves[i]), nullptr);
    // A curve that missed the tolerance anywhere in the chain is reported.
    status = missed ? static_cast<int>(eGeoNotConverged) : static_cast<int>(eGeoSuccess);
    result.setStatus(trace.finish(status, nullptr));
}

int GeoGrevilleUVCurveApproximator::compensateBy3DCurveConnectPoints(
    const std::vector<GeoCurveI*>& uvCurves, const std::vector<Range>& ranges,
    const std::vector<int>& orientations, const UVSurfaceInfoS& info) {
    const std::size_t n = uvCurves.size();
    if (n == 0) return eGeoSuccess;
    if (ranges.size() < n || orientations.size() < n) return eGeoOutOfRange;

    struct End {
        Point2 point;
        bool degenerate = false;
    };
    struct Chain {
        End entry, exit;
        Point2 shift;
        bool marked = false;
        bool aligned = false;
    };
    std::vector<Chain> chain(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!uvCurves[i]) return eGeoFailed;
        End ends[2];
        for (int k = 0; k < 2; ++k) {
            double uv[3] = {0.0, 0.0, 0.0};
            if (uvCurves[i]->evalPoint(ranges[i][k], uv) < 0) return eGeoFailed;
            ends[k].point = Point2(uv[0], uv[1]);
            ends[k].degenerate = inAnyBox(info, ends[k].point);
        }
        const bool reversed = orientations[i] != 0;
        chain[i].entry = ends[reversed ? 1 : 0];
        chain[i].exit = ends[reversed ? 0 : 1];
    }

    // The whole-period shift taking `from` towards `to` in the seam directions.
    const auto shiftBetween = [&info](const Point2& from, const Point2& to) {
        Point2 s(0.0, 0.0);
        if (info.uKind == 1) s[0] = periodShift(from[0], to[0], info.uPeriod);
        if (info.vKind == 1) s[1] = periodShift(from[1], to[1], info.vPeriod);
        return s;
    };
    const auto isZero = [](const Point2& s) { return s[0] == 0.0 && s[1] == 0.0; };
    const auto move = [](Chain& c, const Point2& s) {
        c.marked = true;
        c.shift = c.shift + s;
        c.entry.point = c.entry.point + s;
        c.exit.point = c.exit.point + s;
    };

    for (std::size_t i = 1; i < n; ++i) {
        Chain& previous = chain[i - 1];
        Chain& current = chain[i];
        if (previous.exit.degenerate || current.entry.degenerate) continue;
        const Point2 s = shiftBetween(current.entry.point, previous.exit.point);
        if (!isZero(s)) move(current, s);
        previous.aligned = true;
        current.aligned = true;
    }

    // The junction from the last curve back to the first; like every other
    // junction it is skipped when one of its two ends is degenerate.
    Chain& first = chain.front();
    Chain& last = chain.back();
    if (first.aligned) {
        if (!last.aligned && !last.exit.degenerate && !first.entry.degenerate) {
            const Point2 s = shiftBetween(last.exit.point, first.entry.point);
            if (!isZero(s)) {
                move(last, s);
                first.marked = true;
            }
        }
    } else if (!first.entry.degenerate && !last.exit.degenerate) {
        const Point2 s = shiftBetween(first.entry.point, last.exit.point);
        if (!isZero(s)) {
            move(first, s);
            last.marked = true;
        }
    }

    // Placement: the chain's centre within half a period of the box's.
    Box2 samples = Box2::emptyBox();
    for (std::size_t i = 0; i < n; ++i) {
        const double a = ranges[i].getLower();
        const double step = std::abs(ranges[i].getUpper() - a) / 4.0;
        for (int j = 0; j <= 4; ++j) {
            double uv[3] = {0.0, 0.0, 0.0};
            const int status = uvCurves[i]->evalPoint(a + j * step, uv);
            if (status < 0) return status;
            Point2 p(uv[0], uv[1]);
            if (chain[i].marked) p = p + chain[i].shift;
            samples.add(p);
        }
    }
    const Point2 placement = shiftBetween(samples.getCenter(), info.uvBox->getCenter());
    if (!isZero(placement))
        for (Chain& c : chain) {
            c.marked = true;
            c.shift = c.shift + placement;
        }

    for (std::size_t i = 0; i < n; ++i) {
        if (!chain[i].marked) continue;
        const double offset[2] = {chain[i].shift[0], chain[i].shift[1]};
        const int status = uvCurves[i]->translate(offset);
        if (status < 0) return status;
    }
    return eGeoSuccess;
}

} // namespace Vectora
