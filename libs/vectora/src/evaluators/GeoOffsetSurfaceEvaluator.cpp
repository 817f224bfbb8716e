#include <vectora/GeoOffsetSurfaceEvaluator.h>

#include <cmath>
#include <thread>

#include <numerix/LoggerI.h>
#include <vectora/DegenerateUVRangeS.h>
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
using Box2 = Numerix::AABBT<double, 2>;

constexpr double kDegenerate = 1e-14;
constexpr std::size_t kParallelAbove = 100;
constexpr const wchar_t* kSplitTrace = L"Vectora::GeoOffsetSurfaceEvaluator::decideSplitDirection";

double manhattan(const Point3& p) { return std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]); }

} // namespace

GeoOffsetSurfaceEvaluator::GeoOffsetSurfaceEvaluator(const GeoSurfaceFunctionI& base, const Box2* parameterBox)
    : m_base(&base), m_box(parameterBox) {}

bool GeoOffsetSurfaceEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    if (prepare(tolerance) != eGeoSuccess) return false;
    m_ready = true;
    return true;
}

bool GeoOffsetSurfaceEvaluator::setCrunchThreshold(double value) {
    if (value <= 0.0) return false;
    m_crunchThreshold = value;
    return true;
}

int GeoOffsetSurfaceEvaluator::prepare(double tolerance) {
    double ru = 0.0;
    double rv = 0.0;
    if (!m_box || GeometricOperator::estimateRoughLengthRatio(*m_base, *m_box, ru, rv) < 0 || ru < kDegenerate ||
        rv < kDegenerate) {
        m_uMargin = tolerance;
        m_vMargin = tolerance;
    } else {
        m_uMargin = tolerance / ru;
        m_vMargin = tolerance / rv;
    }
    std::vector<DegenerateUVRangeS> areas;
    m_base->getDegenerateRanges(areas, tolerance);
    for (const DegenerateUVRangeS& area : areas)
        if (area.kind < 1 || area.kind > 3) return eGeoNotSupported;
    m_preparedTolerance = tolerance;
    return eGeoSuccess;
}

int GeoOffsetSurfaceEvaluator::evalOffsetPoint(double u, double v, Point3& offsetPoint, Point3& basePoint, int* flag,
                                               Point3* normal) const {
    Point3 d[6];
    const int status = m_base->evalDerivatives(d, u, v, 2, -1, -1);
    if (status < 0) return status;
    const auto setFlag = [flag](int value) {
        if (flag) *flag = value;
    };
    const bool suDegenerate = d[1].squaredLength() <= kDegenerate;
    const bool svDegenerate = d[2].squaredLength() <= kDegenerate;
    if (suDegenerate && svDegenerate) {
        setFlag(3);
        return eGeoDegenerate;
    }
    if (suDegenerate || svDegenerate) {
        // Derivatives from one margin away along the surviving direction; the
        // point stays the one at (u, v).
        const int axis = suDegenerate ? 1 : 0;
        const double base = suDegenerate ? v : u;
        const double margin = suDegenerate ? m_vMargin : m_uMargin;
        bool found = false;
        for (const double candidate : {base + margin, base - margin}) {
            if (m_box && (candidate < m_box->getMin()[axis] || candidate > m_box->getMax()[axis])) continue;
            Point3 trial[6];
            if (m_base->evalDerivatives(trial, suDegenerate ? u : candidate, suDegenerate ? candidate : v, 2, -1, -1) <
                0)
                continue;
            if ((suDegenerate ? trial[2] : trial[1]).squaredLength() <= kDegenerate) continue;
            for (int k = 1; k < 6; ++k) d[k] = trial[k];
            found = true;
            break;
        }
        if (!found) {
            setFlag(suDegenerate ? 1 : 2);
            return eGeoDegenerate;
        }
    }
    const Point3& s = d[0];
    const Point3& su = d[1];
    const Point3& sv = d[2];
    const Point3& suu = d[3];
    const Point3& suv = d[4];
    const Point3& svv = d[5];
    const Point3 n = su.cross(sv);
    const double length = n.length();
    if (length <= 0.0) {
        setFlag(3);
        return eGeoDegenerate;
    }
    const Point3 unit = n * (1.0 / length);
    const Point3 nu = suu.cross(sv) + su.cross(suv);
    const Point3 nv = suv.cross(sv) + su.cross(svv);
    const Point3 unitU = nu * (1.0 / length) - unit * (n.dot(nu) / (length * length));
    const Point3 unitV = nv * (1.0 / length) - unit * (n.dot(nv) / (length * length));
    basePoint = s;
    offsetPoint = s + unit * m_distance;
    if (normal) *normal = unit;

    const Point3 ou = su + unitU * m_distance;
    const Point3 ov = sv + unitV * m_distance;
    const double width = m_box ? m_box->getMax()[0] - m_box->getMin()[0] : 1.0;
    if (width * manhattan(ou) < m_preparedTolerance) {
        setFlag(3);
        return eGeoDegenerate;
    }
    if (su.dot(ou) < 0.0) {
        setFlag(sv.dot(ov) < 0.0 ? 3 : 1);
        return eGeoDegenerate;
    }
    if (sv.dot(ov) < 0.0) {
        setFlag(2);
        return eGeoDegenerate;
    }
    return status;
}

int GeoOffsetSurfaceEvaluator::getPoints(const std::vector<double>& u, const std::vector<double>& v,
                                         std::vector<int>& flags, std::vector<Point3>& offsetPoints,
                                         std::vector<Point3>& basePoints) const {
    detail::EvaluatorTrace trace(L"Vectora::GeoOffsetSurfaceEvaluator::getPoints");
    if (!m_ready) return trace.finish(eGeoNotSetUp);
    const std::size_t nu = u.size();
    const std::size_t nv = v.size();
    offsetPoints.assign(nu * nv, Point3(0.0, 0.0, 0.0));
    basePoints.assign(nu * nv, Point3(0.0, 0.0, 0.0));
    flags.assign(nu * nv, 0);
    const auto point = [&](std::size_t i, std::size_t j) {
        const std::size_t k = i + j * nu;
        const int status = evalOffsetPoint(u[i], v[j], offsetPoints[k], basePoints[k], &flags[k]);
        // Degenerate and folded points are flagged, not failures of the grid.
        return status == eGeoDegenerate || status == eGeoFailed ? static_cast<int>(eGeoSuccess) : status;
    };
    const auto line = [&](std::size_t index, bool isRow) {
        const std::size_t count = isRow ? nu : nv;
        for (std::size_t k = 0; k < count; ++k) {
            const int status = isRow ? point(k, index) : point(index, k);
            if (status < eGeoFailed) return status;
        }
        return static_cast<int>(eGeoSuccess);
    };
    const bool byRows = nv > kParallelAbove;
    const bool byColumns = !byRows && nu > kParallelAbove;
    if (!byRows && !byColumns) {
        for (std::size_t j = 0; j < nv; ++j) {
            const int status = line(j, true);
            if (status < 0) return trace.finish(status);
        }
        return trace.finish(eGeoSuccess);
    }
    return trace.finish(
        detail::evaluateInterleaved(byRows ? nv : nu, [&](std::size_t index) { return line(index, byRows); }));
}

int GeoOffsetSurfaceEvaluator::getPoints(const std::vector<double>& u, const std::vector<double>& v,
                                         std::vector<Point3>& points) const {
    std::vector<int> flags;
    std::vector<Point3> basePoints;
    int status = getPoints(u, v, flags, points, basePoints);
    if (status < 0) return status;
    const std::size_t nu = u.size();
    const std::size_t nv = v.size();

    // Crunch test: some row and some column must be long enough.
    const auto longEnough = [&](bool rows) {
        const std::size_t lines = rows ? nv : nu;
        const std::size_t count = rows ? nu : nv;
        for (std::size_t l = 0; l < lines; ++l) {
            double length = 0.0;
            const Point3* previous = nullptr;
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t index = rows ? k + l * nu : l + k * nu;
                const int flag = flags[index];
                if (flag == 3 || flag == (rows ? 1 : 2)) continue;
                if (previous) length += manhattan(points[index] - *previous);
                previous = &points[index];
                if (length > m_crunchThreshold) return true;
            }
        }
        return false;
    };
    if (!longEnough(true) || !longEnough(false)) return eGeoDegenerate;

    std::size_t flagged = 0;
    for (int flag : flags)
        if (flag != 0) ++flagged;
    if (flagged == flags.size()) return eGeoDegenerate;
    if (flagged == 0) return eGeoSuccess;

    // The offset must not fold between a flagged point and its neighbours.
    for (std::size_t j = 0; j < nv; ++j)
        for (std::size_t i = 0; i < nu; ++i) {
            const std::size_t k = i + j * nu;
            if (flags[k] == 0) continue;
            const auto folds = [&](std::size_t m) {
                return (points[m] - points[k]).dot(basePoints[m] - basePoints[k]) < 0.0;
            };
            if ((i > 0 && folds(k - 1)) || (i + 1 < nu && folds(k + 1)) || (j > 0 && folds(k - nu)) ||
                (j + 1 < nv && folds(k + nu)))
                return eGeoOffsetFolds;
        }
    return eGeoSuccess;
}

int GeoOffsetSurfaceEvaluator::getPoint(double u, double v, double* point) const {
    if (!m_ready) return eGeoNotSetUp;
    Point3 offset;
    Point3 base;
    const int status = evalOffsetPoint(u, v, offset, base);
    if (status >= 0 || status == eGeoDegenerate) offset.copyTo(point);
    return status;
}

int GeoOffsetSurfaceEvaluator::measure(const GeoBSplineSurfaceI& approximation, double u, double v,
                                       const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                       const std::vector<bool>& uSpanFlags, const std::vector<bool>& vSpanFlags,
                                       const Box2& knotBox, SurfaceEvaluationResultS& result, int& lastSearch) const {
    const int su = detail::findEvaluationSpan(u, uKnots);
    const int sv = detail::findEvaluationSpan(v, vKnots);
    if (su < 0 || sv < 0 || static_cast<std::size_t>(su) >= uSpanFlags.size() ||
        static_cast<std::size_t>(sv) >= vSpanFlags.size())
        return eGeoSuccess;
    const std::size_t iu = static_cast<std::size_t>(su);
    const std::size_t iv = static_cast<std::size_t>(sv);
    if (result.checkedUSpans[iu] || result.checkedVSpans[iv]) return eGeoSuccess;
    if (!uSpanFlags[iu] && !vSpanFlags[iv]) return eGeoSuccess;

    Point3 reference;
    Point3 base;
    int status = evalOffsetPoint(u, v, reference, base);
    if (status == eGeoDegenerate || status == eGeoFailed) return eGeoSuccess;
    if (status < 0) return status;
    double start[2] = {u, v};
    Point3 nearest;
    lastSearch = GeometricOperator::getNearestPnt(reference.data(), approximation, start, m_tolerance * 0.5,
                                                  eSpacePoint, nearest.data(), 16, &knotBox);
    if (lastSearch != 0) return eGeoSuccess;
    const double d2 = (reference - nearest).squaredLength();
    if (d2 <= m_squaredTolerance) return eGeoSuccess;
    detail::SurfaceCellSplit::recordFailingSample(result, d2, nearest);
    int direction = 0;
    status = decideSplitDirection(m_distance, approximation, uKnots, vKnots, su, sv, direction);
    return detail::SurfaceCellSplit::markFailingCell(result, iu, iv, status, direction);
}

namespace {

bool prepareResult(const GeoBSplineSurfaceI& approximation, const std::vector<bool>& uSpanFlags,
                   const std::vector<bool>& vSpanFlags, std::vector<double>& uKnots, std::vector<double>& vKnots,
                   Box2& knotBox, SurfaceEvaluationResultS& result) {
    if (!approximation.getDistinctKnots(0, uKnots) || !approximation.getDistinctKnots(1, vKnots) || uKnots.empty() ||
        vKnots.empty())
        return false;
    knotBox = Box2(Point2(uKnots.front(), vKnots.front()), Point2(uKnots.back(), vKnots.back()));
    detail::SurfaceCellSplit::sizeRecord(result, uSpanFlags.size(), vSpanFlags.size());
    return true;
}

} // namespace

int GeoOffsetSurfaceEvaluator::evalPrecision(const GeoBSplineSurfaceI& approximation,
                                             const std::vector<Point2>& uvPoints, const std::vector<bool>& uSpanFlags,
                                             const std::vector<bool>& vSpanFlags,
                                             SurfaceEvaluationResultS& result) const {
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    Box2 knotBox;
    if (!prepareResult(approximation, uSpanFlags, vSpanFlags, uKnots, vKnots, knotBox, result)) return eGeoOutOfRange;
    int lastSearch = eGeoSuccess;
    for (const Point2& uv : uvPoints) {
        const int status =
            measure(approximation, uv[0], uv[1], uKnots, vKnots, uSpanFlags, vSpanFlags, knotBox, result, lastSearch);
        if (status != 0) return status;
    }
    return lastSearch;
}

int GeoOffsetSurfaceEvaluator::evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<double>& u,
                                             const std::vector<double>& v, const std::vector<bool>& uSpanFlags,
                                             const std::vector<bool>& vSpanFlags,
                                             SurfaceEvaluationResultS& result) const {
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    Box2 knotBox;
    if (!prepareResult(approximation, uSpanFlags, vSpanFlags, uKnots, vKnots, knotBox, result)) return eGeoOutOfRange;
    if (!m_ready) return eGeoNotSetUp;
    int lastSearch = eGeoSuccess;
    for (const double ui : u)
        for (const double vj : v) {
            const int status =
                measure(approximation, ui, vj, uKnots, vKnots, uSpanFlags, vSpanFlags, knotBox, result, lastSearch);
            if (status != 0) return status;
        }
    return lastSearch;
}

int GeoOffsetSurfaceEvaluator::decideSplitDirection(double distance, const GeoBSplineSurfaceI& approximation,
                                                    const std::vector<double>& uKnots,
                                                    const std::vector<double>& vKnots, int su, int sv,
                                                    int& direction) const {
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
    const detail::SurfaceCellSplit cell{uKnots[static_cast<std::size_t>(su)],
                                        uKnots[static_cast<std::size_t>(su) + 1],
                                        vKnots[static_cast<std::size_t>(sv)],
                                        vKnots[static_cast<std::size_t>(sv) + 1]};
    double lu = 0.0;
    double lv = 0.0;
    if (const int status = cell.edgeLengths(approximation, lu, lv); status != 0) {
        if (tracing)
            logger.printLine(eLogLevelFailure, L"[line:%d] i_cMockSrf.evalPoint() was failed. eStat = %d", __LINE__,
                             status);
        return finish(status);
    }
    int shapeStatus = eGeoSuccess;
    if (detail::SurfaceCellSplit::byShape(lu, lv, 6.0 * m_tolerance, 10.0, shapeStatus, direction))
        return finish(shapeStatus);
    // Deviation from the offset at the quarter points of the edges; samples
    // that cannot be evaluated are left out.
    GeoOffsetSurfaceEvaluator offset(*this);
    offset.m_distance = distance;
    double eu = 0.0;
    double ev = 0.0;
    cell.forEachEdgeQuarterPoint([&](double u, double v, bool alongU) {
        Point3 m;
        Point3 r;
        Point3 b;
        if (approximation.evalPoint(u, v, m) != 0 || offset.evalOffsetPoint(u, v, r, b) < 0) return 0;
        double& worst = alongU ? eu : ev;
        worst = std::max(worst, (m - r).squaredLength());
        return 0;
    });
    direction = eu > ev ? 0 : 1;
    return finish(eGeoSuccess);
}

} // namespace Vectora
