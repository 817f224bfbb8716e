#include <vectora/GeoReparametrizedCurveApproximatorI.h>

#include <new>

#include <vectora/CubicInterpolationWorkS.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeometricOperator.h>

#include "geometry/GeoBSplineCurve.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kMaxSpans = 1000;
constexpr int kSearchIterations = 16;
constexpr int kNeighbours = 3;

class GeoReparametrizedCurveApproximator final : public GeoReparametrizedCurveApproximatorI {
public:
    void setMode(int mode) override { m_mode = mode; }
    bool setDistanceTolerance(double tolerance) override {
        if (tolerance <= 0.0) return false;
        m_tolerance = tolerance;
        m_squaredTolerance = tolerance * tolerance;
        return true;
    }
    bool setMaxPassCount(int limit) override {
        if (limit <= 0) return false;
        m_passLimit = limit;
        return true;
    }

    void execute(const GeoCurveFunctionI& curve, const double* range, GeoResultCurveI& result) override {
        std::unique_ptr<GeoBSplineCurve> made;
        const int status = run(curve, range[0], range[1], made);
        if (status >= 0 && made) result.setCurve(std::move(made), nullptr);
        result.setStatus(status);
    }

private:
    // The samples of one call.
    struct Work {
        std::vector<Point3> points;
        std::vector<double> sources;  // parameter of the given curve per point
        std::vector<int> indices;     // order of the points along the curve
        std::vector<double> lengths;  // one per consecutive index pair
        std::vector<double> chords;   // running sums of the lengths, from 0
        std::vector<bool> check;
        std::vector<bool> split;
    };

    static void runningSums(Work& w) {
        w.chords.assign(1, 0.0);
        for (double s : w.lengths) w.chords.push_back(w.chords.back() + s);
    }

    int run(const GeoCurveFunctionI& curve, double a, double b, std::unique_ptr<GeoBSplineCurve>& made) const {
        std::unique_ptr<GeoBSplineCurve> working(new (std::nothrow) GeoBSplineCurve(3, 3, false, a, b));
        if (!working) return eGeoNoScratch;
        Work w;
        const double starts[3] = {a, 0.5 * (a + b), b};
        for (double t : starts) {
            Point3 p;
            const int status = curve.evalPoint(t, p);
            if (status < 0) return status;
            w.points.push_back(p);
            w.sources.push_back(t);
        }
        w.indices = {0, 1, 2};
        w.lengths = {(w.points[1] - w.points[0]).length(), (w.points[2] - w.points[1]).length()};
        runningSums(w);
        w.check.assign(2, true);

        CubicInterpolationWorkS work;
        KnotVectorS knots;
        std::vector<Point3> controlPoints;
        int status = eGeoSuccess;
        for (int pass = 0; pass < m_passLimit; ++pass) {
            double parameterRange[2];
            status = GeometricOperator::interpolate3DCurve(w.indices, w.chords, w.points, work, parameterRange, knots,
                                                           controlPoints);
            if (status < 0) return status;
            if (!working->setKnotVectorAndControlPoints(knots, controlPoints)) return eGeoCalledStepFailed;
            status = refine(curve, *working, w);
            if (status < 0) return status;
            if (status == eGeoSuccess || working->getSpanCount() > kMaxSpans || pass == m_passLimit - 1) break;
            nextCheckSet(w);
        }
        made = std::move(working);
        return status;
    }

    // Split segments and up to three unsplit neighbours on either side.
    static void nextCheckSet(Work& w) {
        const int segments = static_cast<int>(w.indices.size()) - 1;
        std::vector<bool> check(static_cast<std::size_t>(segments), false);
        for (int k = 0; k < static_cast<int>(w.split.size()); ++k) {
            if (!w.split[static_cast<std::size_t>(k)]) continue;
            check[static_cast<std::size_t>(k)] = true;
            for (int j = k - 1; j >= k - kNeighbours && j >= 0 && !w.split[static_cast<std::size_t>(j)]; --j)
                check[static_cast<std::size_t>(j)] = true;
            for (int j = k + 1; j <= k + kNeighbours && j < segments && !w.split[static_cast<std::size_t>(j)]; ++j)
                check[static_cast<std::size_t>(j)] = true;
        }
        w.check.swap(check);
    }

    // Squared distance of g from the interpolant, searched from t0.
    int distanceTo(const GeoBSplineCurve& interpolant, const Point3& g, double t0, const Numerix::RangeT<double>& range,
                   double& squared) const {
        double t = 0.0;
        squared = 0.0;
        return GeometricOperator::getNearestPnt(g.data(), interpolant, t0, m_tolerance, eParameter, &t,
                                                kSearchIterations, &range, &squared);
    }

    int refine(const GeoCurveFunctionI& curve, const GeoBSplineCurve& interpolant, Work& w) const {
        bool converged = true;
        int passStatus = eGeoSuccess;
        std::vector<int> indices = {w.indices.front()};
        std::vector<double> lengths;
        std::vector<bool> split;
        const Numerix::RangeT<double> range(w.chords.front(), w.chords.back());
        const auto keep = [&](std::size_t k) {
            indices.push_back(w.indices[k + 1]);
            lengths.push_back(w.lengths[k]);
            split.push_back(false);
        };
        for (std::size_t k = 0; k < w.check.size(); ++k) {
            if (!w.check[k]) {
                keep(k);
                continue;
            }
            const double u0 = w.sources[static_cast<std::size_t>(w.indices[k])];
            const double u1 = w.sources[static_cast<std::size_t>(w.indices[k + 1])];
            const double c0 = w.chords[k];
            const double c1 = w.chords[k + 1];
            bool splitHere = false;
            Point3 g;
            double e = 0.5 * (u0 + u1);
            if (curve.evalPoint(e, g) == 0) {
                double squared = 0.0;
                passStatus = distanceTo(interpolant, g, 0.5 * (c0 + c1), range, squared);
                if (passStatus < 0) return passStatus;
                splitHere = squared > m_squaredTolerance;
                // The midpoint may be close while a quarter point strays.
                for (int j = 1; j <= 3 && !splitHere; j += 2) {
                    const double ej = u0 + (u1 - u0) * 0.25 * j;
                    Point3 gj;
                    if (curve.evalPoint(ej, gj) != 0) continue;
                    double squaredJ = 0.0;
                    if (distanceTo(interpolant, gj, c0 + (c1 - c0) * 0.25 * j, range, squaredJ) < 0) continue;
                    if (squaredJ > m_squaredTolerance) {
                        splitHere = true;
                        g = gj;
                        e = ej;
                    }
                }
            }
            if (!splitHere) {
                keep(k);
                continue;
            }
            converged = false;
            const int m = static_cast<int>(w.points.size());
            w.points.push_back(g);
            w.sources.push_back(e);
            indices.push_back(m);
            indices.push_back(w.indices[k + 1]);
            lengths.push_back((w.points[static_cast<std::size_t>(w.indices[k])] - g).length());
            lengths.push_back((g - w.points[static_cast<std::size_t>(w.indices[k + 1])]).length());
            split.push_back(true);
            split.push_back(true);
        }
        w.indices.swap(indices);
        w.lengths.swap(lengths);
        w.split.swap(split);
        runningSums(w);
        return converged ? passStatus : eGeoNotConverged;
    }

    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
    int m_passLimit = 16;
    int m_mode = 0;
};

} // namespace

GeoReparametrizedCurveApproximatorI::~GeoReparametrizedCurveApproximatorI() = default;

std::unique_ptr<GeoReparametrizedCurveApproximatorI> GeoReparametrizedCurveApproximatorI::create() {
    return std::unique_ptr<GeoReparametrizedCurveApproximatorI>(new (std::nothrow)
                                                                    GeoReparametrizedCurveApproximator());
}

} // namespace Vectora
