#include <vectora/GeoInterpolatedCurveGeneratorI.h>

#include <new>
#include <numeric>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

#include "geometry/GeoBSplineCurve.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

constexpr int kMaxSpans = 1000;

template <typename Point>
double distance(const Point& a, const Point& b) {
    return (a - b).length();
}

class GeoInterpolatedCurveGenerator final : public GeoInterpolatedCurveGeneratorI {
public:
    bool setTolerance(double tolerance) override {
        if (tolerance <= 0.0) return false;
        m_tolerance = tolerance;
        return true;
    }

    int generate(const std::vector<Point2>& points, const std::vector<int>& indices, double* range,
                 std::unique_ptr<GeoBSplineCurveI>& curve, const double* startTangent,
                 const double* endTangent) override {
        return direct(2, points, indices, range, curve, startTangent, endTangent);
    }
    int generate(const std::vector<Point2>& points, double* range, std::unique_ptr<GeoBSplineCurveI>& curve,
                 const double* startTangent, const double* endTangent) override {
        return generate(points, allIndices(points.size()), range, curve, startTangent, endTangent);
    }
    int generate(const std::vector<Point3>& points, const std::vector<int>& indices, double* range,
                 std::unique_ptr<GeoBSplineCurveI>& curve, const double* startTangent,
                 const double* endTangent) override {
        return direct(3, points, indices, range, curve, startTangent, endTangent);
    }
    int generate(const std::vector<Point3>& points, double* range, std::unique_ptr<GeoBSplineCurveI>& curve,
                 const double* startTangent, const double* endTangent) override {
        return generate(points, allIndices(points.size()), range, curve, startTangent, endTangent);
    }

    int generateAdaptively(GeoCurvePointInterpolatorIT<double, 3>& interpolator, std::vector<Point3>& points,
                           std::vector<int>& indices, std::vector<double>& parameters,
                           std::unique_ptr<GeoBSplineCurveI>& curve, int passLimit) override {
        const std::size_t n = indices.size();
        if (n < 2) return eGeoOutOfRange;
        std::vector<double> lengths(n - 1);
        for (std::size_t k = 0; k + 1 < n; ++k) lengths[k] = distance(points[indices[k]], points[indices[k + 1]]);
        runningSums(lengths, parameters);
        std::unique_ptr<GeoBSplineCurve> working;
        try {
            working = std::make_unique<GeoBSplineCurve>(3, 3, false, parameters.front(), parameters.back());
        } catch (...) {
            return eGeoNoScratch;
        }
        std::vector<bool> check(n - 1, true);
        std::vector<bool> split;
        CubicInterpolationWorkS work;
        int status = eGeoSuccess;
        for (int pass = 0; pass < passLimit; ++pass) {
            double range[2];
            KnotVectorS kv;
            std::vector<Point3> controlPoints;
            status = GeometricOperator::interpolate3DCurve(indices, parameters, points, work, range, kv, controlPoints);
            if (status < 0) return status;
            if (!working->setKnotVectorAndControlPoints(kv, controlPoints)) return eGeoCalledStepFailed;
            status = refine(interpolator, *working, points, indices, parameters, lengths, check, split);
            if (status < 0) return status;
            if (status == eGeoSuccess || working->getSpanCount() > kMaxSpans || pass == passLimit - 1) break;
            // Next pass: the halves of every split segment and three
            // neighbours on either side, in the new numbering (a split shifts
            // every later segment by one).
            const std::size_t segments = indices.size() - 1;
            std::vector<bool> next(segments, false);
            std::size_t shift = 0;
            for (std::size_t j = 0; j < split.size(); ++j) {
                if (!split[j]) continue;
                const long first = static_cast<long>(j + shift);
                for (long k = first - 3; k <= first + 4; ++k)
                    if (k >= 0 && static_cast<std::size_t>(k) < segments) next[static_cast<std::size_t>(k)] = true;
                ++shift;
            }
            check.swap(next);
        }
        curve = std::move(working);
        return status;
    }

private:
    static std::vector<int> allIndices(std::size_t count) {
        std::vector<int> indices(count);
        std::iota(indices.begin(), indices.end(), 0);
        return indices;
    }

    static void runningSums(const std::vector<double>& lengths, std::vector<double>& parameters) {
        parameters.assign(1, 0.0);
        for (double s : lengths) parameters.push_back(parameters.back() + s);
    }

    template <typename Point>
    int direct(int dimension, const std::vector<Point>& points, const std::vector<int>& indices, double* range,
               std::unique_ptr<GeoBSplineCurveI>& curve, const double* startTangent, const double* endTangent) const {
        const std::size_t n = indices.size();
        if (n < 2) return eGeoOutOfRange;
        std::vector<double> parameters = {0.0};
        for (std::size_t j = 1; j < n; ++j)
            parameters.push_back(parameters.back() + distance(points[indices[j]], points[indices[j - 1]]));
        const double gap = distance(points[indices.front()], points[indices.back()]);
        const bool closed = indices.front() == indices.back() || gap * gap < m_tolerance * m_tolerance;
        KnotVectorS kv;
        std::vector<Point3> controlPoints;
        int status;
        if constexpr (Point::size() == 2) {
            CubicInterpolationWorkS work;
            status = closed ? GeometricOperator::interpolateIntersectionUVCurve(indices, parameters, points, range, kv,
                                                                               controlPoints)
                            : GeometricOperator::interpolateIntersectionCurve(indices, parameters, points, work, range,
                                                                             kv, controlPoints, startTangent,
                                                                             endTangent);
        } else {
            CubicInterpolationWorkS work;
            status = closed ? GeometricOperator::interpolateClosed3DCurve(indices, parameters, points, range, kv,
                                                                         controlPoints)
                            : GeometricOperator::interpolate3DCurve(indices, parameters, points, work, range, kv,
                                                                   controlPoints, startTangent, endTangent);
        }
        if (status < 0) return status;
        std::unique_ptr<GeoBSplineCurveI> made = GeometricFactory::createGeoBSplineCurve(dimension, kv, controlPoints);
        curve = std::move(made);
        return curve ? eGeoSuccess : eGeoNoScratch;
    }

    int refine(GeoCurvePointInterpolatorIT<double, 3>& interpolator, const GeoBSplineCurve& working,
               std::vector<Point3>& points, std::vector<int>& indices, std::vector<double>& parameters,
               std::vector<double>& lengths, const std::vector<bool>& check, std::vector<bool>& split) const {
        int status = interpolator.setPoints(points, indices, parameters);
        if (status < 0) return status;
        split.assign(check.size(), false);
        bool converged = true;
        std::vector<int> nextIndices = {indices.front()};
        std::vector<double> nextLengths;
        const Numerix::RangeT<double> range(parameters.front(), parameters.back());
        for (std::size_t k = 0; k < check.size(); ++k) {
            Point3 q;
            if (check[k] && interpolator.getSegmentPoint(static_cast<int>(k), q) == 0) {
                double t = 0.0;
                double squared = 0.0;
                status = GeometricOperator::getNearestPnt(q.data(), working, 0.5 * (parameters[k] + parameters[k + 1]),
                                                          m_tolerance, eParameter, &t, 16, &range, &squared);
                if (status < 0) return status;
                if (squared > m_tolerance * m_tolerance) {
                    converged = false;
                    split[k] = true;
                    const int m = static_cast<int>(points.size());
                    points.push_back(q);
                    interpolator.onPointInserted(static_cast<int>(k), m);
                    nextIndices.push_back(m);
                    nextIndices.push_back(indices[k + 1]);
                    nextLengths.push_back(distance(points[indices[k]], q));
                    nextLengths.push_back(distance(q, points[indices[k + 1]]));
                    continue;
                }
            }
            nextIndices.push_back(indices[k + 1]);
            nextLengths.push_back(lengths[k]);
        }
        indices.swap(nextIndices);
        lengths.swap(nextLengths);
        runningSums(lengths, parameters);
        return converged ? status : eGeoNotConverged;
    }

    double m_tolerance = 0.01;
};

} // namespace

GeoInterpolatedCurveGeneratorI::~GeoInterpolatedCurveGeneratorI() = default;

GeoInterpolatedCurveGeneratorI* GeoInterpolatedCurveGeneratorI::createInterpolatedCurveGenerator() {
    return new (std::nothrow) GeoInterpolatedCurveGenerator();
}

} // namespace Vectora
