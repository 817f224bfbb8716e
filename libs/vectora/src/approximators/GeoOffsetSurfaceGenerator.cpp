#include "approximators/GeoOffsetSurfaceGenerator.h"

#include <new>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoOffsetSurfaceEvaluator.h>
#include <vectora/GeoResultSurfaceI.h>

#include "approximators/GeoGrevilleSurfaceApproximator.h"
#include "detail/OperationTrace.h"
#include "geometry/GeoBSplineSurface.h"
#include "PositiveSetting.h"

namespace Vectora {

namespace {

using Box2 = Numerix::AABBT<double, 2>;

constexpr const wchar_t* kExecuteTrace = L"Vectora::GeoOffsetSurfaceGenerator::execute_generalSurface";
constexpr const wchar_t* kCurvesTrace = L"Vectora::GeoOffsetSurfaceGenerator::getEvaluteCurveInfomations";
constexpr int kRetries = 10;
constexpr int kNotFound = -1;

using Frame = detail::ScopedTrace;

template <typename... Args>
void logFailure(const wchar_t* format, Args... args) {
    GetLogger(nullptr).printLine(eLogLevelFailure, format, args...);
}

// A cubic patch over the box, no inner knots.
std::unique_ptr<GeoBSplineSurface> cubicPatch(const Box2& box) {
    const auto knots = [](double a, double b) {
        std::vector<double> k(4, a);
        k.insert(k.end(), 4, b);
        return k;
    };
    try {
        return std::make_unique<GeoBSplineSurface>(3, 3, knots(box.getMin()[0], box.getMax()[0]),
                                                   knots(box.getMin()[1], box.getMax()[1]));
    } catch (...) {
        return nullptr;
    }
}

struct Approximation {
    int status = eGeoSuccess;
    bool within = true;
};

Approximation approximate(int passLimit, GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& surface,
                          const std::vector<EvaluateCurveS>& curves) {
    std::vector<bool> uFlags;
    std::vector<bool> vFlags;
    std::vector<double> uCheckKnots;
    std::vector<double> vCheckKnots;
    std::vector<double> uCheckParameters;
    std::vector<double> vCheckParameters;
    SurfaceEvaluationResultS record;
    Approximation out;
    out.status = GeoGrevilleSurfaceApproximator::execute(passLimit, evaluator, surface, uFlags, vFlags, uCheckKnots,
                                                         vCheckKnots, uCheckParameters, vCheckParameters, record,
                                                         nullptr, curves);
    out.within = record.isWithinTolerance;
    return out;
}

// The flag grid read as rows (v) and columns (u), u fastest.
class FlagGrid {
public:
    FlagGrid(const std::vector<int>& flags, int nu) : m_flags(flags), m_nu(nu) {}
    bool at(int u, int v) const { return m_flags[static_cast<std::size_t>(v) * m_nu + u] != 0; }
    // Flagged samples of row v with u in [from, to).
    int rowCount(int v, int from, int to) const {
        int n = 0;
        for (int u = from; u < to; ++u) n += at(u, v) ? 1 : 0;
        return n;
    }
    int columnCount(int u, int from, int to) const {
        int n = 0;
        for (int v = from; v < to; ++v) n += at(u, v) ? 1 : 0;
        return n;
    }

private:
    const std::vector<int>& m_flags;
    std::size_t m_nu;
};

} // namespace

GeoOffsetSurfaceGeneratorI::~GeoOffsetSurfaceGeneratorI() = default;

std::unique_ptr<GeoOffsetSurfaceGeneratorI> GeoOffsetSurfaceGeneratorI::create() {
    return std::unique_ptr<GeoOffsetSurfaceGeneratorI>(new (std::nothrow) GeoOffsetSurfaceGenerator());
}

bool GeoOffsetSurfaceGenerator::setDistanceTolerance(double tolerance) {
    return detail::setPositive(tolerance, m_tolerance);
}

bool GeoOffsetSurfaceGenerator::setCrunchThreshold(double threshold) {
    if (threshold <= 0.0) return false;
    m_crunchThreshold = threshold;
    return true;
}

bool GeoOffsetSurfaceGenerator::setOffsetDistance(double distance) {
    m_distance = distance;
    return true;
}

void GeoOffsetSurfaceGenerator::execute(const GeoSurfaceFunctionI& surface, const Box2& uvBox,
                                        GeoResultSurfaceI& result, const std::vector<EvaluateCurveRangeS>* curves,
                                        SandBox* sandbox) {
    result.setStatus(execute_generalSurface(surface, uvBox, result, curves, sandbox));
}

int GeoOffsetSurfaceGenerator::execute_generalSurface(const GeoSurfaceFunctionI& surface, const Box2& uvBox,
                                                      GeoResultSurfaceI& result,
                                                      const std::vector<EvaluateCurveRangeS>* curves,
                                                      SandBox* sandbox) const {
    Frame frame(kExecuteTrace);
    GeoOffsetSurfaceEvaluator evaluator(surface, &uvBox);
    std::unique_ptr<GeoBSplineSurface> fitted = cubicPatch(uvBox);
    if (!fitted) {
        logFailure(L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
        return eGeoNoScratch;
    }
    std::vector<EvaluateCurveS> sampled;
    if (curves) {
        const int status = GeoGrevilleSurfaceApproximator::sampleCurves(kCurvesTrace, surface, *curves, sampled,
                                                                        sandbox);
        if (status != 0) {
            logFailure(L"[line:%d] getEvaluteCurveInfomations() was failed. eStat = %d", __LINE__, status);
            return status;
        }
    }
    // The evaluator scales the tolerance per direction by the rough length ratio.
    if (m_tolerance <= 0.0 || !evaluator.setDistanceTolerance(m_tolerance)) {
        logFailure(L"[line:%d] setDistanceTolerance() was failed. eStat = %d", __LINE__, 0);
        return eGeoCalledStepFailed;
    }
    if (m_crunchThreshold <= 0.0 || !evaluator.setCrunchThreshold(m_crunchThreshold)) {
        logFailure(L"[line:%d] setCrunchThreshold() was failed. eStat = %d", __LINE__, 0);
        return eGeoCalledStepFailed;
    }
    evaluator.setOffsetDistance(m_distance);

    Approximation fit = approximate(m_passLimit, evaluator, *fitted, sampled);
    bool shrunk = false;
    if (fit.status == eGeoOffsetFolds && m_useNonDegenerateArea != 0) {
        for (int attempt = 0; attempt < kRetries; ++attempt) {
            std::vector<double> u;
            std::vector<double> v;
            if (!fitted->getGrevilleParameters(0, u) || !fitted->getGrevilleParameters(1, v))
                return eGeoCalledStepFailed;
            Box2 box;
            const int status = getNonDegenerateArea(evaluator, u, v, box);
            if (status < 0) {
                logFailure(L"[line:%d] getNonDegenerateArea() was failed. eStat = %d", __LINE__, status);
                return status == kNotFound ? eGeoDegenerate : status;
            }
            std::unique_ptr<GeoBSplineSurface> next = cubicPatch(box);
            if (!next) {
                logFailure(L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
                return eGeoNoScratch;
            }
            fitted = std::move(next);
            fit = approximate(m_passLimit, evaluator, *fitted, {});
            if (fit.status >= 0) {
                shrunk = true;
                break;
            }
        }
    }
    if (fit.status < 0) {
        logFailure(L"[line:%d] GeoGrevilleSurfaceApproximator::execute() was failed. eStat = %d", __LINE__,
                   fit.status);
        return fit.status;
    }
    const int status = shrunk ? 10 : (fit.within ? fit.status : static_cast<int>(eGeoNotConverged));
    result.setSurface(std::move(fitted));
    return status;
}

int GeoOffsetSurfaceGenerator::getNonDegenerateArea(const GeoOffsetSurfaceEvaluator& evaluator,
                                                    const std::vector<double>& u, const std::vector<double>& v,
                                                    Box2& box) {
    std::vector<int> flags;
    std::vector<Numerix::PointT<double, 3>> offsetPoints;
    std::vector<Numerix::PointT<double, 3>> basePoints;
    const int status = evaluator.getPoints(u, v, flags, offsetPoints, basePoints);
    if (status < 0) return status;
    const int cut = getNonDegenerateArea(flags, u, v, box);
    return cut < 0 ? cut : status;
}

int GeoOffsetSurfaceGenerator::getNonDegenerateArea(const std::vector<int>& flags, const std::vector<double>& u,
                                                    const std::vector<double>& v, Box2& box) {
    const int nu = static_cast<int>(u.size());
    const int nv = static_cast<int>(v.size());
    if (nu == 0 || nv == 0 || flags.size() != u.size() * v.size()) return kNotFound;
    const FlagGrid grid(flags, nu);
    int uLo = 0;
    int uHi = nu - 1;
    int vLo = 0;
    int vHi = nv - 1;
    // When a row and a column compete, the column goes if it holds at least
    // as many flags.
    const auto columnFirst = [&](int cu, int cv) {
        return grid.columnCount(cu, vLo, vHi) >= grid.rowCount(cv, uLo, uHi);
    };

    // Bottom side.
    for (int row = 0; row < vHi && uLo < uHi; ++row) {
        int hit = -1;
        for (int cu = uLo; cu < uHi && hit < 0; ++cu)
            if (grid.at(cu, row)) hit = cu;
        if (hit < 0) break;
        if (columnFirst(hit, row))
            uLo = hit + 1;
        else
            vLo = row + 1;
    }
    // Top side.
    for (int row = vHi; row >= vLo && uLo <= uHi; --row) {
        int hit = -1;
        for (int cu = uHi; cu >= uLo && hit < 0; --cu)
            if (grid.at(cu, row)) hit = cu;
        if (hit < 0) break;
        if (uLo < uHi && !columnFirst(hit, row))
            vHi = row - 1;
        else
            uHi = hit - 1;
    }
    // Left side.
    for (int col = uLo; col < uHi && vLo < vHi; ++col) {
        int hit = -1;
        for (int cv = vLo; cv < vHi && hit < 0; ++cv)
            if (grid.at(col, cv)) hit = cv;
        if (hit < 0) break;
        if (uLo < uHi && !columnFirst(col, hit))
            vLo = hit + 1;
        else
            uLo = col + 1;
    }
    // Right side.
    for (int col = uHi; col >= uLo && vLo <= vHi; --col) {
        int hit = -1;
        for (int cv = vHi; cv >= vLo && hit < 0; --cv)
            if (grid.at(col, cv)) hit = cv;
        if (hit < 0) break;
        if (uLo < uHi && !columnFirst(col, hit))
            vHi = hit - 1;
        else
            uHi = col - 1;
    }

    if (uLo < 0 || uHi < 0 || vLo < 0 || vHi < 0) return kNotFound;
    if (uLo >= nu || vLo >= nv) return kNotFound;
    if (u[static_cast<std::size_t>(uLo)] >= u[static_cast<std::size_t>(uHi)] ||
        v[static_cast<std::size_t>(vLo)] >= v[static_cast<std::size_t>(vHi)])
        return kNotFound;
    box = Box2(Numerix::PointT<double, 2>(u[static_cast<std::size_t>(uLo)], v[static_cast<std::size_t>(vLo)]),
               Numerix::PointT<double, 2>(u[static_cast<std::size_t>(uHi)], v[static_cast<std::size_t>(vHi)]));
    return 0;
}

} // namespace Vectora
