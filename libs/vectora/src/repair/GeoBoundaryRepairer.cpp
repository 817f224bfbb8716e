// Closing boundary loops of uv curves.
#include <vectora/GeoBoundaryRepairerI.h>

#include <cmath>
#include <new>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPartialUVCurveEvaluator.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

#include "approximators/GeoGrevilleCurveApproximator.h"
#include "detail/OperationTrace.h"
#include "geometry/GeoBSplineCurve.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Curves = std::vector<GeoCurveI*>;
using Replacements = std::vector<std::unique_ptr<GeoCurveI>>;

enum TipMethod : int { eKeep = 0, eMove = 1, eSetParameter = 2 };

struct TipRepairS {
    int method = eKeep;
    double parameter = 0.0;
    Point2 point{0.0, 0.0};
};

// Junction j joins the end of curve j - 1 to the start of curve j.
struct RepairMethodS {
    TipRepairS next;
    TipRepairS previous;
    bool insert = false;
};

// Repair steps end with "status = %d".
class Trace : public detail::OperationTrace {
public:
    using OperationTrace::OperationTrace;
    int finish(int status) { return OperationTrace::finish(status, L"status = %d"); }
};

struct EndPoints {
    Point2 lower;
    Point2 upper;
};

int evalUV(const GeoCurveI& curve, double t, Point2& out) {
    double p[3] = {0.0, 0.0, 0.0};
    const int status = curve.evalPoint(t, p);
    out = Point2(p[0], p[1]);
    return status;
}

int endPoints(const std::vector<const GeoCurveI*>& curves, const std::vector<Range>& ranges,
              std::vector<EndPoints>& ends) {
    ends.resize(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        int status = evalUV(*curves[i], ranges[i].getLower(), ends[i].lower);
        if (status < 0) return status;
        status = evalUV(*curves[i], ranges[i].getUpper(), ends[i].upper);
        if (status < 0) return status;
    }
    return eGeoSuccess;
}

class GeoBoundaryRepairer final : public GeoBoundaryRepairerI {
public:
    bool setDistanceTolerance(double tolerance) override {
        if (tolerance <= 0.0) return false;
        m_tolerance = tolerance;
        m_squaredTolerance = tolerance * tolerance;
        return true;
    }
    void enableCurveInsertion(bool on) override { m_insertion = on; }

    int execute(const GeoSurfaceFunctionI& surface, const Curves& curves, std::vector<int>& reversed,
                std::vector<Range>& ranges, Replacements& replacements, std::vector<bool>* inserted) override {
        Trace trace(L"Vectora::GeoBoundaryRepairer::execute");
        if (trace.on()) {
            trace.line(L"--- begin snapout uv curves ---");
            for (const GeoCurveI* curve : curves)
                if (curve) curve->log(GetLogger(nullptr), eLogLevelDetail2);
            trace.line(L"--- end snapout uv curves ---");
            for (const Range& range : ranges) trace.line(L"range:%.4f, %.4f", range.getLower(), range.getUpper());
        }
        return trace.finish(run(surface, curves, reversed, ranges, replacements, inserted, nullptr, trace));
    }

    int execute(const GeoSurfaceI& surface, std::vector<std::unique_ptr<GeoCurveI>>& curves, std::vector<Range>& ranges,
                std::vector<int>& reversed, std::vector<bool>* inserted) override {
        Trace trace(L"Vectora::GeoBoundaryRepairer::execute");
        Curves raw;
        for (const auto& curve : curves) raw.push_back(curve.get());
        if (!argumentsValid(raw, reversed, ranges)) {
            trace.line(L"[line:%d] invalid arguments.", __LINE__);
            return trace.finish(eGeoOutOfRange);
        }
        Numerix::AABBT<double, 2> area;
        if (!surface.getParameterBox(area)) {
            trace.line(L"[line:%d] getParameterArea() was failed.", __LINE__);
            return trace.finish(eGeoCalledStepFailed);
        }
        // Work on copies and hand the loop over only when the repair succeeded,
        // so that a failure leaves the caller's loop whole.
        std::vector<Range> newRanges = ranges;
        std::vector<int> newReversed = reversed;
        Replacements replacements;
        std::vector<bool> newInserted;
        const int status = run(surface, raw, newReversed, newRanges, replacements, &newInserted, &area, trace);
        if (status < 0) return trace.finish(status);

        std::vector<std::unique_ptr<GeoCurveI>> loop;
        loop.reserve(replacements.size());
        std::size_t original = 0;
        for (std::size_t k = 0; k < replacements.size(); ++k) {
            const bool bridge = k < newInserted.size() && newInserted[k];
            if (replacements[k]) {
                loop.push_back(std::move(replacements[k]));
            } else {
                loop.push_back(std::move(curves[original]));
            }
            if (!bridge) ++original;
        }
        curves = std::move(loop);
        ranges = std::move(newRanges);
        reversed = std::move(newReversed);
        if (inserted) *inserted = std::move(newInserted);
        return trace.finish(status);
    }

private:
    static bool argumentsValid(const Curves& curves, const std::vector<int>& reversed, const std::vector<Range>& ranges) {
        if (curves.empty() || reversed.size() != curves.size() || ranges.size() != curves.size()) return false;
        for (const GeoCurveI* curve : curves)
            if (!curve) return false;
        return true;
    }

    int run(const GeoSurfaceFunctionI& surface, const Curves& curves, std::vector<int>& reversed,
            std::vector<Range>& ranges, Replacements& replacements, std::vector<bool>* inserted,
            const Numerix::AABBT<double, 2>* area, Trace& trace) const {
        if (!argumentsValid(curves, reversed, ranges)) {
            trace.line(L"[line:%d] invalid arguments.", __LINE__);
            return eGeoOutOfRange;
        }
        replacements.clear();
        replacements.resize(curves.size());

        Numerix::AABBT<double, 2> rect;
        int status = GeometricOperator::estimateBoundingRect(curves, ranges, m_tolerance, rect);
        if (status < 0) {
            trace.line(L"[line:%d] estimateBoundingRect() was failed. eStat = %d", __LINE__, status);
            return status;
        }
        if (area)
            for (int i = 0; i < 2; ++i) {
                rect.getMin()[i] = std::max(rect.getMin()[i], area->getMin()[i]);
                rect.getMax()[i] = std::min(rect.getMax()[i], area->getMax()[i]);
            }
        double uRatio = 0.0;
        double vRatio = 0.0;
        double tolU = m_tolerance;
        double tolV = m_tolerance;
        if (GeometricOperator::estimateRoughLengthRatio(surface, rect, uRatio, vRatio) >= 0 && uRatio >= 1e-14 &&
            vRatio >= 1e-14) {
            tolU = m_tolerance / uRatio;
            tolV = m_tolerance / vRatio;
        }

        const std::vector<const GeoCurveI*> loop(curves.begin(), curves.end());
        std::vector<RepairMethodS> junctions;
        status = decideRepairMethod(surface, loop, reversed, ranges, tolU, tolV, junctions);
        if (status < 0) {
            trace.line(L"[line:%d] decideRepairMethod() was failed. eStat = %d", __LINE__, status);
            return status;
        }
        status = modifyCurves(surface, loop, reversed, ranges, junctions, replacements);
        if (status < 0) {
            trace.line(L"[line:%d] modifyCurves() was failed. eStat = %d", __LINE__, status);
            return status;
        }
        if (m_insertion) {
            status = insertCurves(loop, junctions, reversed, ranges, replacements, inserted);
            if (status < 0) trace.line(L"[line:%d] insertCurves() was failed. eStat = %d", __LINE__, status);
        }
        return status;
    }

    // The tips of curve i's lower and upper range ends.
    static TipRepairS& lowerTip(std::vector<RepairMethodS>& junctions, const std::vector<int>& reversed, std::size_t i) {
        const std::size_t n = reversed.size();
        return reversed[i] == 0 ? junctions[i].next : junctions[(i + 1) % n].previous;
    }
    static TipRepairS& upperTip(std::vector<RepairMethodS>& junctions, const std::vector<int>& reversed, std::size_t i) {
        const std::size_t n = reversed.size();
        return reversed[i] == 0 ? junctions[(i + 1) % n].previous : junctions[i].next;
    }
    // The other tip at the same junction.
    static TipRepairS& partnerOfLower(std::vector<RepairMethodS>& junctions, const std::vector<int>& reversed,
                                      std::size_t i) {
        const std::size_t n = reversed.size();
        return reversed[i] == 0 ? junctions[i].previous : junctions[(i + 1) % n].next;
    }
    static TipRepairS& partnerOfUpper(std::vector<RepairMethodS>& junctions, const std::vector<int>& reversed,
                                      std::size_t i) {
        const std::size_t n = reversed.size();
        return reversed[i] == 0 ? junctions[(i + 1) % n].next : junctions[i].previous;
    }

    int decideRepairMethod(const GeoSurfaceFunctionI& surface, const std::vector<const GeoCurveI*>& curves,
                           const std::vector<int>& reversed, const std::vector<Range>& ranges, double tolU,
                           double tolV, std::vector<RepairMethodS>& junctions) const {
        Trace trace(L"Vectora::GeoBoundaryRepairer::decideRepairMethod");
        std::vector<EndPoints> ends;
        int status = endPoints(curves, ranges, ends);
        if (status < 0) return trace.finish(status);
        const std::size_t n = curves.size();
        junctions.assign(n, RepairMethodS());
        for (std::size_t step = 1; step <= n; ++step) {
            const std::size_t j = step % n;
            const std::size_t p = (j + n - 1) % n;
            const Point2 e = reversed[p] == 0 ? ends[p].upper : ends[p].lower;
            const Point2 s = reversed[j] == 0 ? ends[j].lower : ends[j].upper;
            if (m_insertion && (std::fabs(s[0] - e[0]) > 4.0 * tolU || std::fabs(s[1] - e[1]) > 4.0 * tolV)) {
                junctions[j].insert = true;
                continue;
            }
            Point3 se;
            Point3 ss;
            status = surface.evalPoint(e[0], e[1], se);
            if (status < 0) return trace.finish(status);
            status = surface.evalPoint(s[0], s[1], ss);
            if (status < 0) return trace.finish(status);
            const double d2 = (se - ss).squaredLength();
            if (d2 < m_squaredTolerance) continue;
            if (m_insertion && d2 >= 4.0 * m_squaredTolerance) {
                junctions[j].insert = true;
                continue;
            }
            status = decideJunction(*curves[p], ranges[p], reversed[p] != 0, *curves[j], ranges[j], reversed[j] != 0,
                                    tolU, tolV, junctions[j]);
            if (status < 0) return trace.finish(status);
        }

        // A curve whose cuts would empty or invert its range keeps it; its
        // neighbours are moved onto its end points instead.
        for (std::size_t i = 0; i < n; ++i) {
            TipRepairS& lower = lowerTip(junctions, reversed, i);
            TipRepairS& upper = upperTip(junctions, reversed, i);
            if (lower.method != eSetParameter && upper.method != eSetParameter) continue;
            const double l = lower.method == eSetParameter ? lower.parameter : ranges[i].getLower();
            const double h = upper.method == eSetParameter ? upper.parameter : ranges[i].getUpper();
            if (h > l) continue;
            if (lower.method == eSetParameter) {
                lower = TipRepairS();
                TipRepairS& partner = partnerOfLower(junctions, reversed, i);
                partner.method = eMove;
                partner.point = ends[i].lower;
            }
            if (upper.method == eSetParameter) {
                upper = TipRepairS();
                TipRepairS& partner = partnerOfUpper(junctions, reversed, i);
                partner.method = eMove;
                partner.point = ends[i].upper;
            }
        }
        return trace.finish(eGeoSuccess);
    }

    // Where the tangents of the two ends meet decides which curve is cut or
    // extended and which is moved.
    static int decideJunction(const GeoCurveI& previous, const Range& previousRange, bool previousReversed,
                              const GeoCurveI& next, const Range& nextRange, bool nextReversed, double tolU,
                              double tolV, RepairMethodS& junction) {
        const double pt = previousReversed ? previousRange.getLower() : previousRange.getUpper();
        const double nt = nextReversed ? nextRange.getUpper() : nextRange.getLower();
        junction.previous.parameter = pt;
        junction.next.parameter = nt;
        Point3 pRows[2];
        Point3 nRows[2];
        int status = previous.evalDerivatives(pRows, pt, 1, -1);
        if (status < 0) return status;
        status = next.evalDerivatives(nRows, nt, 1, -1);
        if (status < 0) return status;
        const Point2 pp(pRows[0][0], pRows[0][1]);
        const Point2 tp(pRows[1][0], pRows[1][1]);
        const Point2 pn(nRows[0][0], nRows[0][1]);
        const Point2 tn(nRows[1][0], nRows[1][1]);
        Point2 x;
        double s = 0.0;
        double t = 0.0;
        const bool crossing = Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLines(pp, tp, pn, tn, x, &s,
                                                                                               &t) == 0;
        const auto near = [&](const Point2& a) {
            return std::fabs(x[0] - a[0]) < 2.0 * tolU && std::fabs(x[1] - a[1]) < 2.0 * tolV;
        };
        if (crossing && near(pp) && near(pn)) {
            const double sp = pt + s;
            const double tn2 = nt + t;
            if (previousRange.contains(sp)) {
                Point2 at;
                status = evalUV(previous, sp, at);
                if (status < 0) return status;
                junction.previous = {eSetParameter, sp, at};
                junction.next = {eMove, nt, at};
            } else if (nextRange.contains(tn2)) {
                Point2 at;
                status = evalUV(next, tn2, at);
                if (status < 0) return status;
                junction.next = {eSetParameter, tn2, at};
                junction.previous = {eMove, pt, at};
            } else {
                junction.previous = {eMove, pt, x};
                junction.next = {eMove, nt, x};
            }
            return status;
        }
        const Point2 middle = (pp + pn) * 0.5;
        junction.previous = {eMove, pt, middle};
        junction.next = {eMove, nt, middle};
        return status;
    }

    int modifyCurves(const GeoSurfaceFunctionI& surface, const std::vector<const GeoCurveI*>& curves,
                     const std::vector<int>& reversed, std::vector<Range>& ranges,
                     std::vector<RepairMethodS>& junctions, Replacements& replacements) const {
        Trace trace(L"Vectora::GeoBoundaryRepairer::modifyCurves");
        replacements.resize(curves.size());
        int status = eGeoSuccess;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const TipRepairS lower = lowerTip(junctions, reversed, i);
            const TipRepairS upper = upperTip(junctions, reversed, i);
            if (lower.method != eMove && upper.method != eMove) {
                if (lower.method == eSetParameter) ranges[i].setLower(lower.parameter);
                if (upper.method == eSetParameter) ranges[i].setUpper(upper.parameter);
                continue;
            }
            Point2 ends[2];
            const TipRepairS* tips[2] = {&lower, &upper};
            for (int side = 0; side < 2; ++side) {
                const TipRepairS& tip = *tips[side];
                if (tip.method == eMove) {
                    ends[side] = tip.point;
                    continue;
                }
                if (tip.method == eSetParameter) {
                    if (side == 0)
                        ranges[i].setLower(tip.parameter);
                    else
                        ranges[i].setUpper(tip.parameter);
                }
                status = evalUV(*curves[i], side == 0 ? ranges[i].getLower() : ranges[i].getUpper(), ends[side]);
                if (status < 0) {
                    trace.line(L"[line:%d] evalPoint() was failed. eStat = %d", __LINE__, status);
                    return trace.finish(status);
                }
            }
            std::unique_ptr<GeoCurveI> modified;
            status = modifyCurveTip(*curves[i], ranges[i], surface, ends[0], ends[1], modified);
            if (status < 0) {
                trace.line(L"[line:%d] modifyCurveTip() was failed. eStat = %d", __LINE__, status);
                return trace.finish(status);
            }
            replacements[i] = std::move(modified);
        }
        return trace.finish(status);
    }

    // A cubic uv B-spline following the curve over the range, its ends moved
    // onto the given points.
    int modifyCurveTip(const GeoCurveI& curve, const Range& range, const GeoSurfaceFunctionI& surface,
                       const Point2& start, const Point2& end, std::unique_ptr<GeoCurveI>& out) const {
        Trace trace(L"Vectora::GeoBoundaryRepairer::modifyCurveTip");
        trace.line(L"parameter range:%.4f, %.4f", range.getLower(), range.getUpper());
        trace.line(L"start point:%.4f, %.4f", start[0], start[1]);
        trace.line(L"end point:%.4f, %.4f", end[0], end[1]);
        BSplineCurveTemplateS curveTemplate;
        int status = BSplineOperator::setupBSplineCurveTemplate(curve, range, 3, curveTemplate);
        if (status < 0) {
            trace.line(L"[line:%d] setupBSplineCurveTemplate() was failed. eStat = %d", __LINE__, status);
            return trace.finish(status);
        }
        std::unique_ptr<GeoBSplineCurve> mockup;
        try {
            mockup = std::make_unique<GeoBSplineCurve>(2, curveTemplate.degree, curveTemplate.knots);
        } catch (...) {
            return trace.finish(eGeoNoScratch);
        }
        GeoPartialUVCurveEvaluator evaluator(curve, range, surface);
        evaluator.setDistanceTolerance(m_tolerance * 0.5);
        std::vector<bool> spanFlags;
        std::vector<double> checkKnots;
        std::vector<double> checkParameters;
        CurveEvaluationResultS record;
        status = GeoGrevilleCurveApproximator::execute(10, evaluator, *mockup, spanFlags, checkKnots, checkParameters,
                                                       record);
        if (status < 0) {
            trace.line(L"[line:%d] GeoGrevilleCurveApproximator::execute() was failed. eStat = %d", __LINE__, status);
            return trace.finish(status);
        }
        const int last = mockup->getControlPointCount() - 1;
        if (!mockup->setControlPoint(0, Point3(start[0], start[1], 0.0)) ||
            !mockup->setControlPoint(last, Point3(end[0], end[1], 0.0))) {
            trace.line(L"[line:%d] replaceControlPoint() was failed.", __LINE__);
            return trace.finish(eGeoCalledStepFailed);
        }
        out = std::move(mockup);
        return trace.finish(status);
    }

    static int insertCurves(const std::vector<const GeoCurveI*>& curves, const std::vector<RepairMethodS>& junctions,
                            std::vector<int>& reversed, std::vector<Range>& ranges, Replacements& replacements,
                            std::vector<bool>* inserted) {
        Trace trace(L"Vectora::GeoBoundaryRepairer::insertCurves");
        const std::size_t n = curves.size();
        std::vector<const GeoCurveI*> current(n);
        for (std::size_t i = 0; i < n; ++i) current[i] = replacements[i] ? replacements[i].get() : curves[i];
        std::vector<EndPoints> ends;
        int status = endPoints(current, ranges, ends);
        if (status < 0) return trace.finish(status);
        const auto loopEnd = [&](std::size_t i) { return reversed[i] == 0 ? ends[i].upper : ends[i].lower; };
        const auto loopStart = [&](std::size_t i) { return reversed[i] == 0 ? ends[i].lower : ends[i].upper; };

        Replacements loop;
        std::vector<Range> newRanges;
        std::vector<int> newReversed;
        std::vector<bool> newInserted;
        const auto addEntry = [&](std::size_t i) {
            loop.push_back(std::move(replacements[i]));
            newRanges.push_back(ranges[i]);
            newReversed.push_back(reversed[i]);
            newInserted.push_back(false);
        };
        const auto addBridge = [&](const Point2& from, const Point2& to) {
            const Point2 d = to - from;
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
            if (length <= 0.0) return false;
            const double origin[2] = {from[0], from[1]};
            const double direction[2] = {d[0] / length, d[1] / length};
            std::unique_ptr<GeoLineI> bridge = GeometricFactory::createGeoLine(2, origin, direction);
            if (!bridge) return false;
            loop.push_back(std::move(bridge));
            newRanges.emplace_back(0.0, length);
            newReversed.push_back(0);
            newInserted.push_back(true);
            return true;
        };
        addEntry(0);
        for (std::size_t j = 1; j < n; ++j) {
            if (junctions[j].insert && !addBridge(loopEnd(j - 1), loopStart(j))) return trace.finish(eGeoNoScratch);
            addEntry(j);
        }
        if (junctions[0].insert && !addBridge(loopEnd(n - 1), loopStart(0))) return trace.finish(eGeoNoScratch);

        replacements = std::move(loop);
        ranges = std::move(newRanges);
        reversed = std::move(newReversed);
        if (inserted) *inserted = std::move(newInserted);
        return trace.finish(eGeoSuccess);
    }

    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
    bool m_insertion = true;
};

} // namespace

GeoBoundaryRepairerI::~GeoBoundaryRepairerI() = default;

std::unique_ptr<GeoBoundaryRepairerI> GeoBoundaryRepairerI::create() {
    return std::unique_ptr<GeoBoundaryRepairerI>(createBoundaryRepairer());
}

GeoBoundaryRepairerI* GeoBoundaryRepairerI::createBoundaryRepairer() {
    return new (std::nothrow) GeoBoundaryRepairer();
}

} // namespace Vectora
