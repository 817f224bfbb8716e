#include "operators/TplOperatorTrace.h"
#include "tessellation/TplTessellationOperator.h"

#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCurveFunctionI.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Arbex {

namespace {

constexpr int kMaxPasses = 30;
constexpr std::size_t kMaxOrderedPoints = 10000;
constexpr double kMinStep = 1e-14;
// Beyond this many output points a pitch is taken for a mistake, not a wish.
constexpr double kMaxOutputPoints = 1e7;

using Point3 = Numerix::PointT<double, 3>;

// 0 or the converted failure of the evaluation.
ETplReturn evaluate(const Vectora::GeoCurveFunctionI& curve, double t, Point3& p) {
    const int status = curve.evalPoint(t, p.data());
    return status < 0 ? toTplReturn(static_cast<Vectora::EGeoReturn>(status)) : eTplSuccess;
}

} // namespace

ETplReturn TplTessellationOperator::tessellateCurve(const Vectora::GeoCurveFunctionI& curve, const double* range,
                                                    int reverse, int /*unused*/, double tolerance, double pitch,
                                                    std::vector<double>& parameters) {
    TplOperatorTrace trace(L"Arbex::TplTessellationOperator::tessellateCurve", TplOperatorTrace::StatusForm::None);
    parameters.clear();
    // A pitch that is not positive would make the point count meaningless.
    if (!range || !(pitch > 0.0) || !std::isfinite(pitch)) return trace.finish(eTplOutOfRange);

    const double t0 = range[0], t1 = range[1];
    std::vector<double> params = {t0, t0 + (t1 - t0) * 0.5, t1};
    std::vector<Point3> points(3);
    for (std::size_t i = 0; i < 3; ++i)
        if (const ETplReturn s = evaluate(curve, params[i], points[i]); s != eTplSuccess) return trace.finish(s);
    std::vector<std::uint32_t> order = {0, 1, 2}, next;

    bool converged = false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (order.size() > kMaxOrderedPoints) break;
        next.clear();
        next.reserve(order.size() * 2);
        bool changed = false;
        for (std::size_t k = 0; k + 1 < order.size(); ++k) {
            const std::uint32_t a = order[k], b = order[k + 1];
            const double m = (params[a] + params[b]) * 0.5;
            Point3 q;
            if (const ETplReturn s = evaluate(curve, m, q); s != eTplSuccess) return trace.finish(s);
            Point3 nearest;
            double d = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(points[a], points[b], q, nearest, d) < 0)
                return trace.finish(eTplOtherFailure);
            next.push_back(a);
            if (d > tolerance) {
                next.push_back(static_cast<std::uint32_t>(points.size()));
                points.push_back(q);
                params.push_back(m);
                changed = true;
            }
        }
        if (!changed) {
            converged = true;
            break;
        }
        next.push_back(order.back());
        order.swap(next);
    }

    // Cumulative length along the polyline; steps below 1e-14 are skipped.
    std::vector<double> lengths = {0.0}, kept = {params[order.front()]};
    double total = 0.0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const double step = points[order[k]].distance(points[order[k - 1]]);
        if (step >= kMinStep) {
            total += step;
            lengths.push_back(total);
            kept.push_back(params[order[k]]);
        }
    }

    std::vector<double> result;
    if (lengths.size() >= 2) {
        kept.back() = params[order.back()];
        const double count = std::floor((total + pitch * 0.5) / pitch);
        if (!(count < kMaxOutputPoints)) return trace.finish(eTplOutOfRange);
        const std::size_t n = std::max<std::size_t>(static_cast<std::size_t>(count) + 1, 3);
        const double step = total / static_cast<double>(n - 1);
        result.reserve(n);
        result.push_back(params[order.front()]);
        double s = 0.0;
        std::size_t j = 1;
        const std::size_t last = lengths.size() - 1;
        Point3 p;
        for (std::size_t i = 1; i < n; ++i) {
            s += step;
            while (s > lengths[j] && j < last) ++j;
            const double t = kept[j - 1] + (kept[j] - kept[j - 1]) * (s - lengths[j - 1]) / (lengths[j] - lengths[j - 1]);
            if (const ETplReturn st = evaluate(curve, t, p); st != eTplSuccess) return trace.finish(st);
            result.push_back(t);
        }
    } else {
        result.reserve(order.size());
        for (std::uint32_t k : order) result.push_back(params[k]);
    }

    if (reverse != 0) std::reverse(result.begin(), result.end());
    parameters.swap(result);
    return trace.finish(converged ? eTplSuccess : static_cast<ETplReturn>(4));
}

} // namespace Arbex
