#include "tessellation/TplCurveSampler.h"

#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Arbex {

namespace {

constexpr int kMaxPasses = 30;
constexpr std::size_t kMaxListed = 10000;
constexpr double kMinChord = 1e-14;
constexpr double kMaxSamples = 1e7;

using Point2 = TplCurveSampler::Point2;
using Point3 = TplCurveSampler::Point3;

int effectiveMode(int mode) { return mode == 2 || mode == 3 ? mode : 1; }

// Samples in creation order with their order along the curve. uv stays
// empty for a 3D curve.
struct Samples {
    std::vector<Point3> points;
    std::vector<Point2> uv;
    std::vector<double> t;
    std::vector<std::int32_t> order;
    bool lifted = false;
};

// Evaluates a sample: the 3D curve, or the uv curve lifted onto the surface.
class Evaluator {
public:
    Evaluator(const Vectora::GeoCurveFunctionI& curve, const Vectora::GeoSurfaceFunctionI* surface)
        : m_curve(curve), m_surface(surface) {}

    int operator()(double t, Point3& p, Point2& uv) const {
        double buffer[3] = {0.0, 0.0, 0.0};
        int s = m_curve.evalPoint(t, buffer);
        if (s < 0) return s;
        if (!m_surface) {
            p = Point3(buffer[0], buffer[1], buffer[2]);
            return 0;
        }
        uv = Point2(buffer[0], buffer[1]);
        s = m_surface->evalPoint(uv[0], uv[1], p);
        return s < 0 ? s : 0;
    }

private:
    const Vectora::GeoCurveFunctionI& m_curve;
    const Vectora::GeoSurfaceFunctionI* m_surface;
};

int append(Samples& s, const Evaluator& eval, double t) {
    Point3 p;
    Point2 uv;
    if (const int st = eval(t, p, uv); st < 0) return st;
    s.points.push_back(p);
    if (s.lifted) s.uv.push_back(uv);
    s.t.push_back(t);
    return 0;
}

// Distance of q from the chord a-b; -50 when the nearest-point step fails.
int deviation(const Point3& a, const Point3& b, const Point3& q, double& d) {
    Point3 nearest;
    return Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, q, nearest, d) < 0 ? -50 : 0;
}

// Midpoint refinement (quarter points too when asked). Returns a negative
// status, or 0 / 4 for complete / stopped at a limit.
int refine(Samples& s, const Evaluator& eval, double tolerance, bool quarters) {
    std::vector<std::int32_t> next;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (s.order.size() > kMaxListed) return 4;
        if (s.order.size() < 2) return 0;
        next.clear();
        bool changed = false;
        for (std::size_t k = 0; k + 1 < s.order.size(); ++k) {
            const auto a = static_cast<std::size_t>(s.order[k]), b = static_cast<std::size_t>(s.order[k + 1]);
            next.push_back(s.order[k]);
            const double fractions[3] = {0.5, 0.25, 0.75};
            for (int f = 0; f < (quarters ? 3 : 1); ++f) {
                const double t = s.t[a] + fractions[f] * (s.t[b] - s.t[a]);
                Point3 q;
                Point2 uv;
                if (const int st = eval(t, q, uv); st < 0) return st;
                double d = 0.0;
                if (deviation(s.points[a], s.points[b], q, d) < 0) return -50;
                if (d > tolerance) {
                    next.push_back(static_cast<std::int32_t>(s.t.size()));
                    s.points.push_back(q);
                    if (s.lifted) s.uv.push_back(uv);
                    s.t.push_back(t);
                    changed = true;
                    break;
                }
            }
        }
        next.push_back(s.order.back());
        s.order.swap(next);
        if (!changed) return 0;
    }
    return 4;
}

// Equal pitch along the polyline's length: the samples are rewritten as
// 0..n-1, sample 0 kept.
int resampleEqualPitch(Samples& s, const Evaluator& eval, double pitch) {
    std::vector<double> lengths = {0.0}, params = {s.t[static_cast<std::size_t>(s.order.front())]};
    double total = 0.0;
    for (std::size_t k = 1; k < s.order.size(); ++k) {
        const double chord = s.points[static_cast<std::size_t>(s.order[k])].distance(
            s.points[static_cast<std::size_t>(s.order[k - 1])]);
        if (chord < kMinChord) continue;
        total += chord;
        lengths.push_back(total);
        params.push_back(s.t[static_cast<std::size_t>(s.order[k])]);
    }
    if (lengths.size() < 2) return 0;
    params.back() = s.t[static_cast<std::size_t>(s.order.back())];
    const double count = std::floor(total / pitch + 0.5);
    if (!(count < kMaxSamples)) return -3;
    const std::size_t n = std::max<std::size_t>(static_cast<std::size_t>(count) + 1, 3);
    const double step = total / static_cast<double>(n - 1);
    // Slot 0 holds the start.
    if (const auto first = static_cast<std::size_t>(s.order.front()); first != 0) {
        s.points[0] = s.points[first];
        s.t[0] = s.t[first];
        if (s.lifted) s.uv[0] = s.uv[first];
    }
    s.points.resize(n);
    s.t.resize(n);
    if (s.lifted) s.uv.resize(n);
    s.order.resize(n);
    s.order[0] = 0;
    double target = 0.0;
    std::size_t k = 1;
    const std::size_t last = lengths.size() - 1;
    for (std::size_t j = 1; j < n; ++j) {
        target += step;
        while (target > lengths[k] && k < last) ++k;
        const double t = params[k - 1] + (params[k] - params[k - 1]) * (target - lengths[k - 1]) / (lengths[k] - lengths[k - 1]);
        Point2 uv;
        if (const int st = eval(t, s.points[j], uv); st < 0) return st;
        if (s.lifted) s.uv[j] = uv;
        s.t[j] = t;
        s.order[j] = static_cast<std::int32_t>(j);
    }
    return 0;
}

// Chords longer than the pitch get trunc(chord / pitch) samples, equally
// spaced in parameter.
int insertAtMaximumPitch(Samples& s, const Evaluator& eval, double pitch) {
    std::vector<std::int32_t> next;
    for (std::size_t k = 0; k + 1 < s.order.size(); ++k) {
        const auto a = static_cast<std::size_t>(s.order[k]), b = static_cast<std::size_t>(s.order[k + 1]);
        next.push_back(s.order[k]);
        const double squared = s.points[a].squaredDistance(s.points[b]);
        if (!(squared > pitch * pitch)) continue;
        const double inserts = std::trunc(std::sqrt(squared) / pitch);
        if (!(inserts < kMaxSamples)) return -3;
        const auto count = static_cast<std::size_t>(inserts);
        for (std::size_t j = 1; j <= count; ++j) {
            next.push_back(static_cast<std::int32_t>(s.t.size()));
            if (const int st = append(s, eval, s.t[a] + double(j) * (s.t[b] - s.t[a]) / double(count + 1)); st < 0)
                return st;
        }
    }
    if (!s.order.empty()) next.push_back(s.order.back());
    s.order.swap(next);
    return 0;
}

// Refinement and the split mode's finish; 0, 4 or a failure.
int sample(Samples& s, const Evaluator& eval, int mode, double tolerance, double pitch, bool quarters) {
    if (mode == 2) tolerance = pitch / 10.0;
    const int refined = refine(s, eval, tolerance, quarters);
    if (refined < 0) return refined;
    int st = 0;
    if (mode == 2) st = resampleEqualPitch(s, eval, pitch);
    else if (mode == 3) st = insertAtMaximumPitch(s, eval, pitch);
    return st < 0 ? st : refined;
}

int seed(Samples& s, const Evaluator& eval, const double* range) {
    const double t0 = range[0], t1 = range[1];
    for (double t : {t0, t0 + (t1 - t0) * 0.5, t1})
        if (const int st = append(s, eval, t); st < 0) return st;
    s.order = {0, 1, 2};
    return 0;
}

bool pitchFits(int mode, double pitch) { return mode == 1 || (pitch > 0.0 && std::isfinite(pitch)); }

} // namespace

ETplReturn TplCurveSampler::tessellateCurve(const Vectora::GeoCurveFunctionI& curve, const double* range,
                                            bool reverse, double pitch, std::vector<Point3>& points,
                                            std::vector<double>& parameters, bool appendFlag) const {
    if (!appendFlag) {
        points.clear();
        parameters.clear();
    }
    const int mode = effectiveMode(m_settings.splitMode);
    if (!range || !pitchFits(mode, pitch)) return eTplOutOfRange;
    Samples s;
    const Evaluator eval(curve, nullptr);
    if (const int st = seed(s, eval, range); st < 0) return static_cast<ETplReturn>(st);
    const int status = sample(s, eval, mode, m_settings.edgeTolerance, pitch, false);
    if (status < 0) return static_cast<ETplReturn>(status);
    if (reverse) std::reverse(s.order.begin(), s.order.end());
    for (std::int32_t k : s.order) {
        points.push_back(s.points[static_cast<std::size_t>(k)]);
        parameters.push_back(s.t[static_cast<std::size_t>(k)]);
    }
    return static_cast<ETplReturn>(status);
}

ETplReturn TplCurveSampler::tessellateCurveOnSurface(const Vectora::GeoCurveFunctionI& uvCurve, const double* range,
                                                     bool reverse, const Vectora::GeoSurfaceFunctionI& surface,
                                                     double pitch, std::vector<Point3>& points,
                                                     std::vector<Point2>& uvPoints,
                                                     std::vector<double>& parameters) const {
    const int mode = effectiveMode(m_settings.splitMode);
    if (!range || !pitchFits(mode, pitch)) return eTplOutOfRange;
    Samples s;
    s.lifted = true;
    const Evaluator eval(uvCurve, &surface);
    if (const int st = seed(s, eval, range); st < 0) return static_cast<ETplReturn>(st);
    const int status = sample(s, eval, mode, m_settings.edgeTolerance, pitch, false);
    if (status < 0) return static_cast<ETplReturn>(status);
    if (reverse) std::reverse(s.order.begin(), s.order.end());
    for (std::int32_t k : s.order) {
        points.push_back(s.points[static_cast<std::size_t>(k)]);
        uvPoints.push_back(s.uv[static_cast<std::size_t>(k)]);
        parameters.push_back(s.t[static_cast<std::size_t>(k)]);
    }
    return static_cast<ETplReturn>(status);
}

ETplReturn TplCurveSampler::getSplitParameters(const Vectora::GeoCurveFunctionI& line, const double* /*range*/,
                                               const Vectora::GeoSurfaceFunctionI& surface, int splitMode,
                                               double pitch, std::vector<Point3>& points,
                                               std::vector<Point2>& uvPoints, std::vector<double>& parameters,
                                               std::vector<std::int32_t>& order) const {
    const int mode = effectiveMode(splitMode);
    if (!pitchFits(mode, pitch) || order.empty()) return eTplOutOfRange;
    const std::size_t n = parameters.size();
    if (points.size() != n || uvPoints.size() != n) return eTplOutOfRange;
    for (std::int32_t k : order)
        if (k < 0 || static_cast<std::size_t>(k) >= n) return eTplOutOfRange;
    Samples s;
    s.lifted = true;
    s.points.swap(points);
    s.uv.swap(uvPoints);
    s.t.swap(parameters);
    s.order.swap(order);
    const Evaluator eval(line, &surface);
    int status = 0;
    // Inherited samples are measured on this line.
    for (std::int32_t k : s.order) {
        const auto i = static_cast<std::size_t>(k);
        if ((status = eval(s.t[i], s.points[i], s.uv[i])) < 0) break;
    }
    if (status >= 0) status = sample(s, eval, mode, m_settings.faceTolerance, pitch, true);
    // The caller's lists hold the samples as far as they got.
    points.swap(s.points);
    uvPoints.swap(s.uv);
    parameters.swap(s.t);
    order.swap(s.order);
    return static_cast<ETplReturn>(status);
}

} // namespace Arbex
