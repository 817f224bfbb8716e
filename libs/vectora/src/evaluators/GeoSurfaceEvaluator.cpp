#include <vectora/GeoSurfaceEvaluator.h>

#include <cmath>
#include <thread>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "evaluators/EvaluatorSupport.h"
#include "evaluators/SurfaceCellSplit.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

constexpr std::size_t kParallelAbove = 10;
constexpr const wchar_t* kSplitTrace = L"Vectora::GeoSurfaceEvaluator::decideSplitDirection";

} // namespace

GeoSurfaceEvaluatorI::~GeoSurfaceEvaluatorI() = default;

GeoSurfaceEvaluator::GeoSurfaceEvaluator(const GeoSurfaceFunctionI& surface)
    : m_surface(&surface), m_angleCosine(std::cos(0.017453292519943295)) {}

bool GeoSurfaceEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

void GeoSurfaceEvaluator::setAngleTolerance(double radians) {
    m_angleTolerance = radians;
    m_angleCosine = std::cos(radians);
}

int GeoSurfaceEvaluator::getPoints(const std::vector<double>& u, const std::vector<double>& v,
                                   std::vector<Point3>& points) const {
    detail::EvaluatorTrace trace(L"Vectora::GeoSurfaceEvaluator::getPoints");
    const std::size_t nu = u.size();
    const std::size_t nv = v.size();
    points.resize(nu * nv);
    const auto row = [&](std::size_t j) {
        for (std::size_t i = 0; i < nu; ++i) {
            const int status = m_surface->evalPoint(u[i], v[j], points[i + j * nu]);
            if (status < 0) return status;
        }
        return static_cast<int>(eGeoSuccess);
    };
    const auto column = [&](std::size_t i) {
        for (std::size_t j = 0; j < nv; ++j) {
            const int status = m_surface->evalPoint(u[i], v[j], points[i + j * nu]);
            if (status < 0) return status;
        }
        return static_cast<int>(eGeoSuccess);
    };
    const bool byRows = nv > kParallelAbove;
    const bool byColumns = !byRows && nu > kParallelAbove;
    if (!byRows && !byColumns) {
        for (std::size_t j = 0; j < nv; ++j) {
            const int status = row(j);
            if (status < 0) return trace.finish(status);
        }
        return trace.finish(eGeoSuccess);
    }
    return trace.finish(detail::evaluateInterleaved(byRows ? nv : nu, [&](std::size_t line) {
        return byRows ? row(line) : column(line);
    }));
}

int GeoSurfaceEvaluator::getPoint(double u, double v, double* point) const { return m_surface->evalPoint(u, v, point); }

int GeoSurfaceEvaluator::measure(const GeoBSplineSurfaceI& approximation, double u, double v,
                                 const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                 const std::vector<bool>& uSpanFlags, const std::vector<bool>& vSpanFlags,
                                 bool compareNormals, SurfaceEvaluationResultS& result) const {
    const int su = detail::findEvaluationSpan(u, uKnots);
    const int sv = detail::findEvaluationSpan(v, vKnots);
    if (su < 0 || sv < 0 || static_cast<std::size_t>(su) >= uSpanFlags.size() ||
        static_cast<std::size_t>(sv) >= vSpanFlags.size())
        return eGeoSuccess;
    const std::size_t iu = static_cast<std::size_t>(su);
    const std::size_t iv = static_cast<std::size_t>(sv);
    if (!(uSpanFlags[iu] || vSpanFlags[iv])) return eGeoSuccess;
    if (result.checkedUSpans[iu] && result.checkedVSpans[iv]) return eGeoSuccess;

    Point3 reference;
    int status = m_surface->evalPoint(u, v, reference);
    if (status != 0) return status;
    double mu = u;
    double mv = v;
    if (m_parameterMatchingMode != 1) {
        double uv[2] = {u, v};
        double nearest[2];
        status = GeometricOperator::getNearestPnt(reference.data(), approximation, uv, m_tolerance * 0.5, eParameter,
                                                  nearest, 16);
        if (status < 0) return status;
        mu = nearest[0];
        mv = nearest[1];
    }
    Point3 mock;
    status = approximation.evalPoint(mu, mv, mock);
    if (status != 0) return status;

    const double d2 = (reference - mock).squaredLength();
    bool failing = d2 > m_squaredTolerance;
    if (!failing && compareNormals) {
        Point3 nr;
        Point3 nm;
        if (m_surface->evalNormal(u, v, nr) == 0 && approximation.evalNormal(mu, mv, nm) == 0)
            failing = std::fabs(nr.dot(nm)) < m_angleCosine;
    }
    if (!failing) return eGeoSuccess;

    detail::SurfaceCellSplit::recordFailingSample(result, d2, mock);
    int direction = 0;
    status = decideSplitDirection(*m_surface, approximation, uKnots, vKnots, su, sv, direction);
    return detail::SurfaceCellSplit::markFailingCell(result, iu, iv, status, direction);
}

int GeoSurfaceEvaluator::evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<Point2>& uvPoints,
                                       const std::vector<bool>& uSpanFlags, const std::vector<bool>& vSpanFlags,
                                       SurfaceEvaluationResultS& result) const {
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    if (!approximation.getDistinctKnots(0, uKnots) || !approximation.getDistinctKnots(1, vKnots)) return eGeoOutOfRange;
    detail::SurfaceCellSplit::sizeRecord(result, uSpanFlags.size(), vSpanFlags.size());
    const bool normals = m_normalCheckMode == 1 || m_normalCheckMode == 2;
    for (const Point2& uv : uvPoints) {
        const int status = measure(approximation, uv[0], uv[1], uKnots, vKnots, uSpanFlags, vSpanFlags, normals, result);
        if (status != 0) return status;
    }
    return eGeoSuccess;
}

int GeoSurfaceEvaluator::evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<double>& u,
                                       const std::vector<double>& v, const std::vector<bool>& uSpanFlags,
                                       const std::vector<bool>& vSpanFlags, SurfaceEvaluationResultS& result) const {
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    if (!approximation.getDistinctKnots(0, uKnots) || !approximation.getDistinctKnots(1, vKnots)) return eGeoOutOfRange;
    detail::SurfaceCellSplit::sizeRecord(result, uSpanFlags.size(), vSpanFlags.size());
    const bool normals = m_normalCheckMode == 1;
    for (const double ui : u)
        for (const double vj : v) {
            const int status = measure(approximation, ui, vj, uKnots, vKnots, uSpanFlags, vSpanFlags, normals, result);
            if (status != 0) return status;
        }
    return eGeoSuccess;
}

int GeoSurfaceEvaluator::decideSplitDirection(const GeoSurfaceFunctionI& reference,
                                              const GeoBSplineSurfaceI& approximation,
                                              const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                              int su, int sv, int& direction) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool tracing = logger.isEnabled(kSplitTrace);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kSplitTrace);
    const auto finish = [&](int status) {
        if (tracing) {
            logger.printLine(eLogLevelInfo, L"return status = %d", status);
            logger.printLine(eLogLevelInfo, L"--- end %s ---", kSplitTrace);
        }
        return status;
    };
    const auto failed = [&](const wchar_t* format, int line, int status) {
        if (tracing) logger.printLine(eLogLevelFailure, format, line, status);
        return finish(status);
    };

    const detail::SurfaceCellSplit cell{uKnots[static_cast<std::size_t>(su)],
                                        uKnots[static_cast<std::size_t>(su) + 1],
                                        vKnots[static_cast<std::size_t>(sv)],
                                        vKnots[static_cast<std::size_t>(sv) + 1]};
    double lu = 0.0;
    double lv = 0.0;
    if (const int status = cell.edgeLengths(approximation, lu, lv); status != 0)
        return failed(L"[line:%d] i_cMockSrf.evalPoint() was failed. eStat = %d", __LINE__, status);
    int shapeStatus = eGeoSuccess;
    if (detail::SurfaceCellSplit::byShape(lu, lv, 6.0 * m_tolerance, 4.0, shapeStatus, direction))
        return finish(shapeStatus);

    // Sampled deviation along the u edges and along the v edges.
    double eu = 0.0;
    double ev = 0.0;
    const int status = cell.forEachEdgeQuarterPoint([&](double u, double v, bool alongU) {
        Point3 m;
        Point3 r;
        int st = approximation.evalPoint(u, v, m);
        if (st != 0) return failed(L"[line:%d] i_cMockSrf.evalPoint() was failed. eStat = %d", __LINE__, st);
        st = reference.evalPoint(u, v, r);
        if (st != 0) return failed(L"[line:%d] i_iSrfFunc.evalPoint() was failed. eStat = %d", __LINE__, st);
        double& worst = alongU ? eu : ev;
        worst = std::max(worst, (m - r).squaredLength());
        return static_cast<int>(eGeoSuccess);
    });
    if (status != 0) return status;
    direction = eu > ev ? 0 : 1;
    return finish(eGeoSuccess);
}

} // namespace Vectora
