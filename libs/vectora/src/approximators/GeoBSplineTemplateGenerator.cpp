// Starting knot vectors for approximating curves, uv curves and surfaces.
#include <vectora/GeoBSplineTemplateGeneratorI.h>

#include <algorithm>
#include <cmath>
#include <new>

#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoIsoParametricUVCurveFunction.h>
#include <vectora/GeoSplineCurveI.h>
#include <vectora/GeoSplineSurfaceI.h>
#include <vectora/KnotVectorS.h>

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

int automaticDegree(int sourceDegree) { return sourceDegree < 4 ? 3 : 5; }

void singleSpan(int degree, double a, double b, std::vector<double>& knots) {
    knots.assign(static_cast<std::size_t>(degree + 1), a);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), b);
}

// Copies of a reused source knot: the source's continuity there, at most C2.
int copiesFor(int degree, int sourceDegree, int multiplicity) {
    const int c = std::min(std::max(sourceDegree - multiplicity, 0), 2);
    return std::max(degree - c, 1);
}

// Span of x among the distinct knots, closed at both ends; -1 outside.
int spanOf(const std::vector<double>& k, double x) {
    const int n = static_cast<int>(k.size());
    if (x == k.front()) return 0;
    if (x == k.back()) return n - 2;
    int lo = 0;
    int hi = n - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mid + 1 < n && k[mid] <= x && x <= k[mid + 1]) return mid;
        if (x < k[mid])
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

struct SourceKnots {
    int degree = 0;
    std::vector<double> values;
    std::vector<int> multiplicities;

    explicit SourceKnots(const KnotVectorS& kv) : degree(kv.degree) {
        kv.getDistinctKnots(values);
        kv.getDistinctKnotMultiplicities(multiplicities);
    }
    // Spans of a and b, false when either lies outside the knots.
    bool locate(double a, double b, int& i, int& j) const {
        if (values.size() < 2 || a < values.front() || a > values.back() || b < values.front() ||
            b > values.back())
            return false;
        i = spanOf(values, a);
        j = spanOf(values, b);
        return i >= 0 && j >= 0;
    }
};

bool takeSourceKnots(const SourceKnots& source, double a, double b, int d, std::vector<double>& out) {
    int i = 0;
    int j = 0;
    if (!source.locate(a, b, i, j)) return false;
    const std::vector<double>& k = source.values;
    out.assign(static_cast<std::size_t>(d + 1), a);
    const double h = std::fabs(b - a) / 100.0;
    const int first = std::fabs(k[i] - a) < h ? i + 1 : i;
    const int last = std::fabs(k[j + 1] - b) < h ? j - 1 : j;
    const int span = last - first;
    const int stride = span <= 10 ? 1 : span / 10 + 1;
    for (int x = first + stride; x <= last - stride + 1; x += stride) {
        const double w = k[x];
        if (std::fabs(w - out.back()) < h || std::fabs(w - b) < h) continue;
        out.insert(out.end(), static_cast<std::size_t>(copiesFor(d, source.degree, source.multiplicities[x])), w);
    }
    out.insert(out.end(), static_cast<std::size_t>(d + 1), b);
    return true;
}

// Keeps the source knots below C2 and those the chord test of the evaluated
// curve needs.
bool selectSourceKnots(const SourceKnots& source, double a, double b, int d, const GeoCurveFunctionI& evaluated,
                       double squaredTolerance, std::vector<double>& out) {
    int i = 0;
    int j = 0;
    if (!source.locate(a, b, i, j)) return false;
    const std::vector<double>& k = source.values;
    const std::vector<int>& r = source.multiplicities;
    if (i == j) {
        singleSpan(d, a, b, out);
        return true;
    }
    std::vector<double> candidates = {a};
    std::vector<int> counts = {d + 1};
    const bool startTest = k[i + 1] - a > (k[i + 1] - k[i]) / 10.0;
    const bool endTest = b - k[j] > (k[j + 1] - k[j]) / 10.0;
    if (j > i + 1) {
        if (startTest) {
            candidates.push_back(k[i + 1]);
            counts.push_back(r[i + 1]);
        }
        for (int x = i + 2; x <= j - 1; ++x) {
            candidates.push_back(k[x]);
            counts.push_back(r[x]);
        }
        if (endTest) {
            candidates.push_back(k[j]);
            counts.push_back(r[j]);
        }
    } else if (startTest && endTest) {
        candidates.push_back(k[j]);
        counts.push_back(r[j]);
    }
    candidates.push_back(b);
    counts.push_back(d + 1);

    const std::size_t n = candidates.size();
    std::vector<std::size_t> fixed = {0};
    for (std::size_t c = 1; c + 1 < n; ++c)
        if (source.degree - counts[c] < 2) fixed.push_back(c);
    fixed.push_back(n - 1);

    if (fixed.size() < n) {
        const int dimension = evaluated.getDimension() == 3 ? 3 : 2;
        std::vector<Point3> points(n, Point3(0.0, 0.0, 0.0));
        std::vector<bool> evaluatedAt(n, false);
        const auto pointAt = [&](std::size_t c) {
            if (evaluatedAt[c]) return true;
            if (evaluated.evalPoint(candidates[c], points[c].data()) < 0) return false;
            if (dimension == 2) points[c][2] = 0.0;
            evaluatedAt[c] = true;
            return true;
        };
        for (std::size_t c : fixed)
            if (!pointAt(c)) return false;
        for (int pass = 0; pass < 16; ++pass) {
            std::vector<std::size_t> next;
            next.reserve(fixed.size() * 2);
            bool added = false;
            for (std::size_t f = 0; f + 1 < fixed.size(); ++f) {
                const std::size_t p = fixed[f];
                const std::size_t q = fixed[f + 1];
                next.push_back(p);
                if (q - p < 2) continue;
                const std::size_t m = (p + q) / 2;
                if (!pointAt(m)) return false;
                // Squared distance of the middle candidate from the chord.
                const Point3 chord = points[q] - points[p];
                const Point3 offset = points[m] - points[p];
                const double chordLength2 = chord.squaredLength();
                double d2 = offset.squaredLength();
                if (chordLength2 > 0.0) {
                    const double along = offset.dot(chord);
                    d2 -= along * along / chordLength2;
                }
                if (d2 >= squaredTolerance) {
                    next.push_back(m);
                    added = true;
                }
            }
            next.push_back(fixed.back());
            fixed.swap(next);
            if (!added) break;
        }
    }

    out.assign(static_cast<std::size_t>(d + 1), a);
    for (std::size_t f = 1; f + 1 < fixed.size(); ++f) {
        const std::size_t c = fixed[f];
        out.insert(out.end(), static_cast<std::size_t>(copiesFor(d, source.degree, counts[c])), candidates[c]);
    }
    out.insert(out.end(), static_cast<std::size_t>(d + 1), b);
    return true;
}

class GeoBSplineTemplateGenerator final : public GeoBSplineTemplateGeneratorI {
public:
    void setKnotSelectionMode(int mode) override { m_mode = mode; }
    bool setDistanceTolerance(double tolerance) override {
        if (tolerance <= 0.0) return false;
        m_tolerance = tolerance;
        m_squaredTolerance = tolerance * tolerance;
        return true;
    }
    void setDegree(int degree) override { m_degree = degree; }

    bool generate(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface, const Range& range,
                  BSplineCurveTemplateS& result) override {
        const GeoCurveOnSurfaceFunction lifted(uvCurve, surface);
        curveTemplate(uvCurve, lifted, range, result);
        return true;
    }

    bool generate(const GeoCurveFunctionI& curve, const Range& range, BSplineCurveTemplateS& result) override {
        curveTemplate(curve, curve, range, result);
        return true;
    }

    bool generate(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                  BSplineSurfaceTemplateS& result) override {
        const int kind = surface.getGeometricType();
        if (kind == eGeoBSplineSurface) {
            if (const auto* bspline = dynamic_cast<const GeoBSplineSurfaceI*>(&surface)) {
                bool done = true;
                for (int direction = 0; direction < 2 && done; ++direction) {
                    KnotVectorS kv;
                    if (!bspline->getKnotVector(direction, kv)) {
                        done = false;
                        break;
                    }
                    const SourceKnots source(kv);
                    const int d = m_degree >= 1 ? m_degree : automaticDegree(kv.degree);
                    const double a = uvBox.getMin()[direction];
                    const double b = uvBox.getMax()[direction];
                    std::vector<double> knots;
                    if (m_mode != 0) {
                        const int other = 1 - direction;
                        const double middle = (uvBox.getMin()[other] + uvBox.getMax()[other]) * 0.5;
                        const GeoIsoParametricUVCurveFunction iso(surface, direction, middle);
                        done = selectSourceKnots(source, a, b, d, iso, m_squaredTolerance, knots);
                    } else {
                        done = takeSourceKnots(source, a, b, d, knots);
                    }
                    result.degrees[direction] = d;
                    result.knots[direction] = knots;
                }
                if (done) return true;
            }
        } else if (kind == eGeoSplineSurface) {
            if (const auto* spline = dynamic_cast<const GeoSplineSurfaceI*>(&surface)) {
                const Range u(std::min(uvBox.getMin()[0], uvBox.getMax()[0]),
                              std::max(uvBox.getMin()[0], uvBox.getMax()[0]));
                const Range v(std::min(uvBox.getMin()[1], uvBox.getMax()[1]),
                              std::max(uvBox.getMin()[1], uvBox.getMax()[1]));
                const int du = m_degree >= 1 ? m_degree : automaticDegree(spline->getDegree(0));
                const int dv = m_degree >= 1 ? m_degree : automaticDegree(spline->getDegree(1));
                if (BSplineOperator::setupBSplineSurfaceTemplate(*spline, u, v, du, dv, result) >= 0) return true;
            }
        }
        for (int direction = 0; direction < 2; ++direction) {
            const int d = m_degree >= 1 ? m_degree : 3;
            result.degrees[direction] = d;
            singleSpan(d, uvBox.getMin()[direction], uvBox.getMax()[direction], result.knots[direction]);
        }
        return true;
    }

private:
    // The source decides the knots; `evaluated` is what the chord test samples.
    void curveTemplate(const GeoCurveFunctionI& source, const GeoCurveFunctionI& evaluated, const Range& range,
                       BSplineCurveTemplateS& result) const {
        const double a = range.getLower();
        const double b = range.getUpper();
        const int kind = source.getGeometricType();
        if (kind == eGeoBSplineCurve) {
            KnotVectorS kv;
            const auto* bspline = dynamic_cast<const GeoBSplineCurveI*>(&source);
            if (bspline && bspline->getKnotVector(kv)) {
                const SourceKnots knots(kv);
                const int d = m_degree >= 1 ? m_degree : automaticDegree(kv.degree);
                std::vector<double> out;
                const bool done = m_mode != 0 ? selectSourceKnots(knots, a, b, d, evaluated, m_squaredTolerance, out)
                                              : takeSourceKnots(knots, a, b, d, out);
                if (done) {
                    result.degree = d;
                    result.knots = std::move(out);
                    return;
                }
            }
        } else if (kind == eGeoSplineCurve) {
            if (const auto* spline = dynamic_cast<const GeoSplineCurveI*>(&source)) {
                const int d = m_degree >= 1 ? m_degree : automaticDegree(spline->getDegree());
                if (BSplineOperator::setupBSplineCurveTemplate(*spline, range, d, result) >= 0) return;
            }
        }
        result.degree = m_degree >= 1 ? m_degree : 3;
        singleSpan(result.degree, a, b, result.knots);
    }

    double m_tolerance = 0.5;
    double m_squaredTolerance = 0.25;
    int m_degree = -1;
    int m_mode = 0;
};

} // namespace

GeoBSplineTemplateGeneratorI::~GeoBSplineTemplateGeneratorI() = default;

std::unique_ptr<GeoBSplineTemplateGeneratorI> BSplineOperator::createBSplineTemplateGenerator() {
    return std::unique_ptr<GeoBSplineTemplateGeneratorI>(new (std::nothrow) GeoBSplineTemplateGenerator());
}

} // namespace Vectora
