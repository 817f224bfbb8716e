// Midpoint refinement of a uv curve on a surface against a uv and a 3D
// tolerance, seeded with the curve's interior knots.
#include <vectora/GeometricOperator.h>

#include <cmath>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSplineCurveI.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

constexpr const wchar_t* kMidpointTrace = L"Vectora::GeometricOperator::getPointsByMidpointSubdivision";

// The samples of one run: surface points, uv points and parameters side by
// side, never moved once stored, and the index lists of the passes.
class UvRun {
public:
    UvRun(const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface, double tol3D, double tolUV,
          std::vector<Point3>& points, std::vector<Point3>& uvs, std::vector<double>& parameters)
        : m_curve(curve), m_surface(surface), m_tol3D(tol3D), m_tolUV(tolUV), m_points(points), m_uvs(uvs),
          m_parameters(parameters)
    {
    }

    // Evaluates and stores the sample at t; its index, or a negative status.
    int add(double t, int& index)
    {
        Point3 uv, p;
        int status = m_curve.evalPoint(t, uv.data());
        if (status < 0) return status;
        status = m_surface.evalPoint(uv[0], uv[1], p.data());
        if (status < 0) return status;
        m_points.push_back(p);
        m_uvs.push_back(uv);
        m_parameters.push_back(t);
        index = static_cast<int>(m_points.size()) - 1;
        m_status = status;
        return status;
    }

    // Whether the sample lies off the chord (a, b): the uv chord decides
    // first, the 3D chord after it. -50 when a distance cannot be measured.
    int offChord(int a, int b, int sample, bool& off) const
    {
        Point2 nearest2;
        double d = 0.0;
        const Point2 ua(m_uvs[a][0], m_uvs[a][1]), ub(m_uvs[b][0], m_uvs[b][1]);
        const Point2 us(m_uvs[sample][0], m_uvs[sample][1]);
        if (Numerix::MathematicalOperator::getNearestPntOf2DLineSegment(ua, ub, us, nearest2, d) < 0)
            return eGeoCalledStepFailed;
        if (d > m_tolUV) {
            off = true;
            return eGeoSuccess;
        }
        Point3 nearest;
        if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(m_points[a], m_points[b], m_points[sample],
                                                                      nearest, d) < 0)
            return eGeoCalledStepFailed;
        off = d > m_tol3D;
        return eGeoSuccess;
    }

    // Bisection of the knot indices lo..hi between the samples left and right.
    int seed(const std::vector<double>& knots, std::vector<int>& marks, int left, int right, int lo, int hi)
    {
        if (hi - lo < 2) return eGeoSuccess;
        const int mid = (lo + hi) / 2;
        int index = -1;
        int status = add(knots[mid], index);
        if (status < 0) return status;
        bool off = false;
        status = offChord(left, right, index, off);
        if (status < 0) return status;
        if (!off) {
            drop();
            return eGeoSuccess;
        }
        marks[mid] = index;
        status = seed(knots, marks, left, index, lo, mid);
        if (status < 0) return status;
        return seed(knots, marks, index, right, mid, hi);
    }

    int lastStatus() const { return m_status; }
    const std::vector<Point3>& points() const { return m_points; }

private:
    // Forgets the newest sample (a knot that needed no point).
    void drop()
    {
        m_points.pop_back();
        m_uvs.pop_back();
        m_parameters.pop_back();
    }

    const GeoCurveFunctionI& m_curve;
    const GeoSurfaceFunctionI& m_surface;
    double m_tol3D, m_tolUV;
    std::vector<Point3>& m_points;
    std::vector<Point3>& m_uvs;
    std::vector<double>& m_parameters;
    int m_status = eGeoSuccess;
};

bool curveKnots(const GeoCurveFunctionI& curve, std::vector<double>& knots)
{
    knots.clear();
    const int type = curve.getGeometricType();
    if (type == eGeoBSplineCurve) {
        const auto* bspline = dynamic_cast<const GeoBSplineCurveI*>(&curve);
        return bspline && bspline->getDistinctKnots(knots);
    }
    if (type == eGeoSplineCurve) {
        const auto* spline = dynamic_cast<const GeoSplineCurveI*>(&curve);
        return spline && spline->getBreakPoints(knots);
    }
    return false;
}

} // namespace

int GeometricOperator::getPointsByMidpointSubdivision(const GeoCurveFunctionI& uvCurve,
                                                      const Numerix::RangeT<double>& range,
                                                      Numerix::EDirection direction,
                                                      const GeoSurfaceFunctionI& surface, double tol3D, double tolUV,
                                                      std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                                      std::vector<double>& parameters, bool append, SandBox* sandbox,
                                                      std::uint64_t maxPasses, std::uint64_t maxCount)
{
    LoggerI& logger = GetLogger(nullptr);
    const bool tracing = logger.isEnabled(kMidpointTrace);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kMidpointTrace);
    auto leave = [&](int status) {
        if (tracing) logger.printLine(eLogLevelInfo, L"--- end %s ---", kMidpointTrace);
        return status;
    };
    if (maxPasses == 0 || uvCurve.getDimension() != 2) return leave(eGeoOutOfRange);

    Numerix::SandBoxScope scope(sandbox);
    Numerix::SandBoxLease<SandBox::Point3Container> store(scope.get());
    Numerix::SandBoxLease<SandBox::Point3Container> uvStore(scope.get());
    Numerix::SandBoxLease<SandBox::DoubleContainer> parameterStore(scope.get());
    Numerix::SandBoxLease<SandBox::DoubleContainer> knots(scope.get());
    Numerix::SandBoxLease<SandBox::IntContainer> current(scope.get());
    Numerix::SandBoxLease<SandBox::IntContainer> next(scope.get());
    Numerix::SandBoxLease<SandBox::IntContainer> marks(scope.get());
    if (!store || !uvStore || !parameterStore || !knots || !current || !next || !marks)
        return leave(eGeoOutOfRange);
    if (!append) {
        points.clear();
        uvPoints.clear();
        parameters.clear();
    }
    store->clear();
    uvStore->clear();
    parameterStore->clear();
    current->clear();
    next->clear();

    UvRun run(uvCurve, surface, tol3D, tolUV, *store, *uvStore, *parameterStore);
    auto refine = [&]() -> int {
        int first = -1, last = -1;
        int status = run.add(range.getLower(), first);
        if (status < 0) return status;
        status = run.add(range.getUpper(), last);
        if (status < 0) return status;

        // Interior knots split the curve where its shape may change abruptly.
        bool seeded = false;
        if (curveKnots(uvCurve, *knots)) {
            const int n = static_cast<int>(knots->size());
            int lo = 0;
            while (lo < n && !((*knots)[lo] > range.getLower())) ++lo;
            int hi = n - 1;
            while (hi >= 0 && !((*knots)[hi] < range.getUpper())) --hi;
            if (hi > lo) {
                marks->assign(static_cast<std::size_t>(n), -1);
                status = run.seed(*knots, *marks, 0, 1, lo, hi);
                if (status < 0) return status;
                current->push_back(0);
                for (int m : *marks)
                    if (m >= 0) current->push_back(m);
                current->push_back(1);
                seeded = current->size() > 2;
            }
        }
        if (current->empty()) *current = {0, 1};

        const std::vector<Point3>& p = run.points();
        if (!seeded && p[0].squaredDistance(p[1]) < tol3D * tol3D) {
            int middle = -1;
            status = run.add((range.getLower() + range.getUpper()) * 0.5, middle);
            if (status < 0) return status;
            *current = {0, middle, 1};
            if (p[middle].squaredDistance(p[0]) < 1e-14 && p[middle].squaredDistance(p[1]) < 1e-14) {
                if (tracing) logger.printLine(eLogLevelInfo, L"[line:%d] seems clunched curve.", __LINE__);
                return eGeoDegenerate;
            }
        }

        std::uint64_t passes = 0;
        while (true) {
            if (current->size() > maxCount) {
                if (tracing)
                    logger.printLine(eLogLevelInfo, L"[line:%d] number of point exceeded the threshold.", __LINE__);
                return eGeoNotConverged;
            }
            next->clear();
            bool inserted = false;
            for (std::size_t k = 0; k + 1 < current->size(); ++k) {
                const int a = (*current)[k], b = (*current)[k + 1];
                next->push_back(a);
                int sample = -1;
                status = run.add(((*parameterStore)[a] + (*parameterStore)[b]) * 0.5, sample);
                if (status < 0) return status;
                bool off = false;
                if (run.offChord(a, b, sample, off) < 0) return eGeoCalledStepFailed;
                if (off) {
                    next->push_back(sample);
                    inserted = true;
                }
            }
            if (!inserted) return run.lastStatus();
            next->push_back(current->back());
            current->swap(*next);
            if (++passes >= maxPasses) return eGeoNotConverged;
        }
    };
    int status = refine();
    if (status == eGeoNotConverged && tracing) logger.printLine(eLogLevelInfo, L"[line:%d]inaccurate.", __LINE__);
    if (status >= 0) {
        const std::vector<int>& order = *current;
        const std::size_t base = points.size();
        points.resize(base + order.size());
        uvPoints.resize(points.size());
        parameters.resize(points.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int i = direction == Numerix::eForward ? order[k] : order[order.size() - 1 - k];
            points[base + k] = (*store)[i];
            uvPoints[base + k] = Point2((*uvStore)[i][0], (*uvStore)[i][1]);
            parameters[base + k] = (*parameterStore)[i];
        }
    }
    bool fine = store.release();
    fine = uvStore.release() && fine;
    fine = parameterStore.release() && fine;
    fine = knots.release() && fine;
    fine = current.release() && fine;
    fine = next.release() && fine;
    fine = marks.release() && fine;
    return leave(fine ? status : static_cast<int>(eGeoNoScratch));
}

} // namespace Vectora
