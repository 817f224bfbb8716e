#include "approximators/uvcurve/GeoGrevilleUVCurveApproximator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include <numerix/MathematicalOperator.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

namespace Vectora {

namespace {

using Point2 = GeoGrevilleUVCurveApproximator::Point2;
using Point3 = GeoGrevilleUVCurveApproximator::Point3;
using Box2 = Numerix::AABBT<double, 2>;

constexpr double kLineReach = 1e14;
constexpr double kCoincident = 1e-14;
constexpr std::size_t kSerialLimit = 100;

// The box around one degenerate element, before it is widened.
int elementBox(const DegenerateElementS& element, Box2& box) {
    const double* e = element.values;
    switch (element.kind) {
    case 1:
        box.set(Point2(e[0], e[1]), Point2(e[0], e[1]));
        return eGeoSuccess;
    case 2: {
        box = Box2::emptyBox();
        box.add(Point2(e[0] - kLineReach * e[2], e[1] - kLineReach * e[3]));
        box.add(Point2(e[0] + kLineReach * e[2], e[1] + kLineReach * e[3]));
        return eGeoSuccess;
    }
    case 3:
        box.set(Point2(e[0], e[1]), Point2(e[2], e[3]));
        return eGeoSuccess;
    default:
        return eGeoNotSupported;
    }
}

// The surface's degenerate regions as elements: a region of the surface
// interface is a line (kind 2) or a box (kind 3); a point is kept as kind 1.
void readDegenerateElements(const GeoSurfaceFunctionI& surface, double tolerance,
                            std::vector<DegenerateElementS>& elements) {
    std::vector<DegenerateUVRangeS> ranges;
    surface.getDegenerateRanges(ranges, tolerance);
    elements.clear();
    elements.reserve(ranges.size());
    for (const DegenerateUVRangeS& r : ranges) {
        DegenerateElementS e;
        e.kind = r.kind;
        e.values[0] = r.first[0];
        e.values[1] = r.first[1];
        e.values[2] = r.second[0];
        e.values[3] = r.second[1];
        elements.push_back(e);
    }
}

int firstBoxContaining(const UVSurfaceInfoS& info, const Point2& uv) {
    for (std::size_t k = 0; k < info.degenerateBoxes.size(); ++k)
        if (info.degenerateBoxes[k].contains(uv)) return static_cast<int>(k);
    return -1;
}

// The element nearest in uv: lines by perpendicular distance, points by
// distance; rectangles are not candidates. -1 when there is none.
int nearestElement(const UVSurfaceInfoS& info, const Point2& uv) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k < info.degenerateElements.size(); ++k) {
        const DegenerateElementS& e = info.degenerateElements[k];
        double d;
        if (e.kind == 1) {
            d = (uv - Point2(e.values[0], e.values[1])).length();
        } else if (e.kind == 2) {
            Point2 foot;
            if (Numerix::MathematicalOperator::getNearestPntOf2DLine(Point2(e.values[0], e.values[1]),
                                                                     Point2(e.values[2], e.values[3]), uv,
                                                                     foot) < 0)
                continue;
            d = (uv - foot).length();
        } else {
            continue;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// Samples and classifies [begin, end) with one functor; the first negative
// query status ends the block.
int sampleBlock(const GeoCurveFunctionI& curve, const std::vector<double>& parameters, const UVSurfaceInfoS& info,
                NearestPointFunctorI& functor, std::size_t begin, std::size_t end, std::vector<Point2>& uvPoints,
                std::vector<int>& flags, std::vector<int>& elements) {
    using A = GeoGrevilleUVCurveApproximator;
    int status = eGeoSuccess;
    for (std::size_t i = begin; i < end; ++i) {
        flags[i] = A::eOrdinary;
        elements[i] = -1;
        double point[3] = {0.0, 0.0, 0.0};
        if (curve.evalPoint(parameters[i], point) < 0) {
            status = eGeoFailed;
            continue;
        }
        double uv[2] = {0.0, 0.0};
        const int query = functor.getNearestPointParameter(point, uv);
        if (query < 0) return query;
        const Point2 p(uv[0], uv[1]);
        uvPoints[i] = p;
        if (query == eGeoNotConverged) {
            elements[i] = firstBoxContaining(info, p);
            flags[i] = elements[i] >= 0 ? A::eDegenerate : A::eUnresolved;
        } else if (query == eGeoDegenerateNormal) {
            elements[i] = info.degenerateElements.empty() ? -1 : nearestElement(info, p);
            flags[i] = elements[i] >= 0 ? A::eDegenerate : A::eUnresolved;
        } else {
            elements[i] = firstBoxContaining(info, p);
            if (elements[i] >= 0) {
                flags[i] = A::eDegenerate;
            } else {
                int f = A::eOrdinary;
                if (info.uKind == 1 &&
                    (std::abs(p[0] - info.uStart) < info.uTolerance || std::abs(p[0] - info.uEnd) < info.uTolerance))
                    f |= A::eOnUSeam;
                if (info.vKind == 1 &&
                    (std::abs(p[1] - info.vStart) < info.vTolerance || std::abs(p[1] - info.vEnd) < info.vTolerance))
                    f |= A::eOnVSeam;
                flags[i] = f;
            }
        }
    }
    return status;
}

} // namespace

double GeoGrevilleUVCurveApproximator::shiftByPeriods(double value, double reference, double period) {
    if (!(period > 0.0)) return value;
    const double f = (reference - value) / period;
    if (f > 0.5) return value + std::trunc(f + 0.5) * period;
    if (f < -0.5) return value + std::trunc(f - 0.5) * period;
    return value;
}

int GeoGrevilleUVCurveApproximator::setupSurfaceInfo(UVSurfaceInfoS& info) const {
    const GeoSurfaceFunctionI& surface = *info.surface;
    const Box2& box = *info.uvBox;
    const double t = m_tolerance;

    double ru = 0.0, rv = 0.0;
    const int ratio = GeometricOperator::estimateRoughLengthRatio(surface, box, ru, rv);
    if (ratio < 0 || ru < 1e-14 || rv < 1e-14) {
        info.uTolerance = t;
        info.vTolerance = t;
    } else {
        info.uTolerance = t / ru;
        info.vTolerance = t / rv;
    }

    readDegenerateElements(surface, t, info.degenerateElements);
    info.degenerateBoxes.clear();
    for (const DegenerateElementS& e : info.degenerateElements) {
        Box2 b;
        const int status = elementBox(e, b);
        if (status < 0) return status;
        b.getMin()[0] -= info.uTolerance;
        b.getMin()[1] -= info.vTolerance;
        b.getMax()[0] += info.uTolerance;
        b.getMax()[1] += info.vTolerance;
        info.degenerateBoxes.push_back(b);
    }

    const ESurfaceParameter directions[2] = {eParameterU, eParameterV};
    int* kinds[2] = {&info.uKind, &info.vKind};
    double* starts[2] = {&info.uStart, &info.vStart};
    double* ends[2] = {&info.uEnd, &info.vEnd};
    double* periods[2] = {&info.uPeriod, &info.vPeriod};
    for (int d = 0; d < 2; ++d) {
        int kind = 2;
        Range period;
        if (!surface.getPeriodicity(directions[d], &kind, &period)) kind = 2;
        *kinds[d] = kind == 1 ? 1 : 2;
        if (*kinds[d] == 1) {
            *starts[d] = period.getLower();
            *ends[d] = period.getUpper();
            *periods[d] = std::abs(period.getUpper() - period.getLower());
        }
    }

    int status = eGeoSuccess;
    for (int d = 0; d < 2; ++d) {
        if (*kinds[d] == 1) continue;
        bool closed = false;
        status = GeometricOperator::isPossiblyClosed(surface, t, directions[d], box, closed, &info.degenerateBoxes);
        if (status < 0) return status;
        if (closed) {
            *kinds[d] = 1;
            *starts[d] = box.getMin()[d];
            *ends[d] = box.getMax()[d];
            *periods[d] = box.getMax()[d] - box.getMin()[d];
        }
    }
    return status;
}

int GeoGrevilleUVCurveApproximator::setupTriangulatedSurface(const UVSurfaceInfoS& info,
                                                             TriangulatedSurfaceS& triangulation,
                                                             SandBox* pool) const {
    Box2 domain = *info.uvBox;
    if (info.uKind == 1) {
        domain.getMin()[0] = info.uStart;
        domain.getMax()[0] = info.uEnd;
    } else if (info.vKind == 1) {
        domain.getMin()[1] = info.vStart;
        domain.getMax()[1] = info.vEnd;
    }
    const int status = GeometricOperator::getTrianglesByMidpointSubdivision(
        *info.surface, domain, 10.0 * m_tolerance, triangulation.triangles, triangulation.points,
        triangulation.uvPoints, false, pool, 16);
    if (status < 0) return status;

    triangulation.normals.resize(triangulation.triangles.size());
    for (std::size_t k = 0; k < triangulation.triangles.size(); ++k) {
        const auto& tri = triangulation.triangles[k];
        const Point3& p0 = triangulation.points[static_cast<std::size_t>(tri[0])];
        const Point3& p1 = triangulation.points[static_cast<std::size_t>(tri[1])];
        const Point3& p2 = triangulation.points[static_cast<std::size_t>(tri[2])];
        Point3 n = (p1 - p0).cross(p2 - p1);
        if (!n.normalize()) n = Point3(0.0, 0.0, 0.0);
        triangulation.normals[k] = n;
    }

    triangulation.tree.setPolygons(&triangulation.triangles, &triangulation.points);
    if (triangulation.tree.build() != 0) return eGeoCalledStepFailed;
    return eGeoSuccess;
}

int GeoGrevilleUVCurveApproximator::evaluateUVPoints(const GeoCurveFunctionI& curve,
                                                     const std::vector<double>& parameters,
                                                     const UVSurfaceInfoS& info, const Functors& functors,
                                                     std::vector<Point2>& uvPoints, std::vector<int>& flags,
                                                     std::vector<int>& elements, std::vector<Range>& degenerate) const {
    const std::size_t n = parameters.size();
    uvPoints.assign(n, Point2());
    flags.assign(n, eOrdinary);
    elements.assign(n, -1);
    degenerate.clear();
    if (functors.empty() || !functors.front()) return eGeoOutOfRange;

    if (n > kSerialLimit && functors.size() >= 2) {
        const std::size_t workers = functors.size();
        const std::size_t chunk = n / workers;
        std::vector<int> statuses(workers, eGeoSuccess);
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (std::size_t w = 0; w < workers; ++w) {
            const std::size_t begin = w * chunk;
            const std::size_t end = w + 1 == workers ? n : (w + 1) * chunk;
            auto work = [&, w, begin, end] {
                statuses[w] = sampleBlock(curve, parameters, info, *functors[w], begin, end, uvPoints, flags,
                                          elements);
            };
            // A chunk whose thread cannot start runs here.
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                work();
            }
        }
        for (std::thread& thread : threads) thread.join();
        for (int status : statuses)
            if (status < 0) return status;
    } else {
        const int status = sampleBlock(curve, parameters, info, *functors.front(), 0, n, uvPoints, flags, elements);
        if (status < 0) return status;
    }

    const int status = unwrapUVPoints(info, parameters, uvPoints, flags, elements, degenerate);
    if (status < 0) return status;
    for (std::size_t i = 1; i < n; ++i) {
        const Point2 d = uvPoints[i] - uvPoints[i - 1];
        if (std::abs(d[0]) + std::abs(d[1]) < kCoincident) return eGeoDegenerate;
    }
    return eGeoSuccess;
}

int GeoGrevilleUVCurveApproximator::unwrapUVPoints(const UVSurfaceInfoS& info, const std::vector<double>& parameters,
                                                   std::vector<Point2>& uvPoints, std::vector<int>& flags,
                                                   std::vector<int>& elements, std::vector<Range>& degenerate) {
    const std::size_t n = uvPoints.size();
    degenerate.clear();
    if (n == 0 || parameters.size() < n) return eGeoFailed;

    // Degenerate runs and the last ordinary point.
    long runStart = -1;
    long ordinary = -1;
    std::size_t onUSeam = 0, onVSeam = 0;
    const auto runBegin = [&](std::size_t start) {
        return start == 0 ? parameters[0] : (parameters[start - 1] + parameters[start]) * 0.5;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const int f = flags[i];
        if (f == eDegenerate || f == eUnresolved) {
            if (runStart < 0) runStart = static_cast<long>(i);
            continue;
        }
        if (runStart >= 0) {
            degenerate.emplace_back(runBegin(static_cast<std::size_t>(runStart)),
                                    (parameters[i - 1] + parameters[i]) * 0.5);
            runStart = -1;
        }
        if (f == eOrdinary) ordinary = static_cast<long>(i);
        if (f & eOnUSeam) ++onUSeam;
        if (f & eOnVSeam) ++onVSeam;
    }
    if (runStart >= 0) degenerate.emplace_back(runBegin(static_cast<std::size_t>(runStart)), parameters[n - 1]);

    if (ordinary >= 0) {
        const std::size_t j = static_cast<std::size_t>(ordinary);
        for (std::size_t i = j; i-- > 0;) adjustUVPoint(info, i + 1, i, uvPoints, flags, elements);
        for (std::size_t i = j + 1; i < n; ++i) adjustUVPoint(info, i - 1, i, uvPoints, flags, elements);
    } else {
        if (onUSeam == 0 && onVSeam == 0) return eGeoFailed;
        // Along a seam: the seam's parameter is fixed, the other comes from
        // the point or from the degenerate element it lies in.
        const int fixed = onVSeam < onUSeam ? 0 : 1;
        const int free = 1 - fixed;
        const double seam = fixed == 0 ? info.uStart : info.vStart;
        for (std::size_t i = 0; i < n; ++i) {
            uvPoints[i][fixed] = seam;
            if (flags[i] != eDegenerate || elements[i] < 0) continue;
            const DegenerateElementS& e = info.degenerateElements[static_cast<std::size_t>(elements[i])];
            if (e.kind == 1) {
                uvPoints[i][free] = e.values[free];
            } else if (e.kind == 2) {
                Point2 foot;
                if (Numerix::MathematicalOperator::getNearestPntOf2DLine(
                        Point2(e.values[0], e.values[1]), Point2(e.values[2], e.values[3]), uvPoints[i], foot) >= 0)
                    uvPoints[i] = foot;
            }
        }
    }

    for (std::size_t i = 1; i < n; ++i) {
        if (info.uKind == 1) uvPoints[i][0] = shiftByPeriods(uvPoints[i][0], uvPoints[i - 1][0], info.uPeriod);
        if (info.vKind == 1) uvPoints[i][1] = shiftByPeriods(uvPoints[i][1], uvPoints[i - 1][1], info.vPeriod);
    }
    return eGeoSuccess;
}

int GeoGrevilleUVCurveApproximator::adjustUVPoint(const UVSurfaceInfoS& info, std::size_t reference,
                                                  std::size_t index, std::vector<Point2>& uvPoints,
                                                  const std::vector<int>& flags, const std::vector<int>& elements) {
    Point2& p = uvPoints[index];
    const Point2& r = uvPoints[reference];
    const int f = flags[index];
    if (f == eOrdinary) {
        if (info.uKind == 1) p[0] = shiftByPeriods(p[0], r[0], info.uPeriod);
        if (info.vKind == 1) p[1] = shiftByPeriods(p[1], r[1], info.vPeriod);
        return eGeoSuccess;
    }
    if (f == eDegenerate) {
        const int k = elements[index];
        if (k >= 0 && static_cast<std::size_t>(k) < info.degenerateElements.size()) {
            const DegenerateElementS& e = info.degenerateElements[static_cast<std::size_t>(k)];
            if (e.kind == 2) {
                Point2 foot;
                if (Numerix::MathematicalOperator::getNearestPntOf2DLine(
                        Point2(e.values[0], e.values[1]), Point2(e.values[2], e.values[3]), r, foot) >= 0)
                    p = foot;
            } else if (e.kind == 1) {
                p = Point2(e.values[0], e.values[1]);
            }
        }
        return eGeoSuccess;
    }
    if (f == eUnresolved) {
        // A diagnostic trace of the point left as the query gave it.
        Point3 s;
        if (info.surface && info.surface->evalPoint(p[0], p[1], s) >= 0)
            PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap()->addTextAnnotation(
                PAnnotation::eAnnotationGeneral, L"pA", s);
        return eGeoSuccess;
    }
    if (f & eOnUSeam) p[0] = shiftByPeriods(p[0], r[0], info.uPeriod);
    if (f & eOnVSeam) p[1] = shiftByPeriods(p[1], r[1], info.vPeriod);
    return eGeoSuccess;
}

int GeoGrevilleUVCurveApproximator::generalFunctorCount(unsigned hardwareThreads) {
    return hardwareThreads > 1 ? static_cast<int>(hardwareThreads - 1) : 1;
}

} // namespace Vectora
