#include <flexora/TPSVolumeFunction.h>

#include <numerix/LoggerI.h>

#include <cmath>
#include <cstdint>

namespace Flexora {

namespace {

constexpr const char* kTraceName = "Flexora::TPSVolumeFunction::TPSVolumeFunction";

bool allFinite(const double* v, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

} // namespace

TPSVolumeFunction::TPSVolumeFunction(const ConstraintStorageI& storage, bool hasPolynomial,
                                     const double* coefficients, int rows, int columns, int mode)
    : m_mode(mode)
{
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kTraceName);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kTraceName);

    std::vector<std::int32_t> ids;
    storage.getG0ConstraintIds(ids);
    const auto n = static_cast<std::int64_t>(ids.size());
    if (!coefficients || columns != 3 || rows != n + (hasPolynomial ? 4 : 0)) {
        m_empty = true;
        logger.printLine(eLogLevelFailure, L"i_cCoefMtx.rows() = %d, niG0CnstNum = %d", rows, static_cast<int>(n));
        if (tracing) logger.printLine(eLogLevelInfo, L"--- end %S ---", kTraceName);
        return;
    }
    const auto at = [&](std::int64_t row, int column) {
        return coefficients[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(row)];
    };

    m_centres.reserve(ids.size());
    m_coefX.resize(ids.size());
    m_coefY.resize(ids.size());
    m_coefZ.resize(ids.size());
    for (std::int64_t i = 0; i < n; ++i) {
        m_centres.push_back(*storage.referG0Source(ids[i], false));
        m_coefX[i] = at(i, 0);
        m_coefY[i] = at(i, 1);
        m_coefZ[i] = at(i, 2);
        if (tracing)
            logger.printLine(eLogLevelInfo, L"TPS factors : %.8f, %.8f, %.8f", m_coefX[i], m_coefY[i], m_coefZ[i]);
    }
    m_hasPolynomial = hasPolynomial;
    if (hasPolynomial) {
        for (int t = 0; t < 4; ++t) {
            m_polyX[t] = at(n + t, 0);
            m_polyY[t] = at(n + t, 1);
            m_polyZ[t] = at(n + t, 2);
        }
    }
    if (tracing) {
        for (int t = 0; t < 4; ++t)
            logger.printLine(eLogLevelInfo, L"Polynominal factors : %.8f, %.8f, %.8f", m_polyX[t], m_polyY[t],
                             m_polyZ[t]);
        logger.printLine(eLogLevelInfo, L"--- end %S ---", kTraceName);
    }
}

TPSVolumeFunction::~TPSVolumeFunction() = default;

bool TPSVolumeFunction::evalPoint(const Point3& x, Point3& out) const
{
    return evalPoint(x.data(), out.data());
}

bool TPSVolumeFunction::evalPoint(const double x[3], double out[3]) const
{
    double r[3] = {0.0, 0.0, 0.0};
    if (m_mode >= 1) {
        r[0] = x[0];
        r[1] = x[1];
        r[2] = x[2];
    }
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double e0 = x[0] - m_centres[i][0], e1 = x[1] - m_centres[i][1], e2 = x[2] - m_centres[i][2];
        const double q = e0 * e0 + e1 * e1 + e2 * e2;
        if (q <= 1e-10) continue;
        const double k = q * std::log(q) * 0.5; // r^2 ln r
        r[0] += k * m_coefX[i];
        r[1] += k * m_coefY[i];
        r[2] += k * m_coefZ[i];
    }
    if (m_hasPolynomial) {
        r[0] += m_polyX[0] + m_polyX[1] * x[0] + m_polyX[2] * x[1] + m_polyX[3] * x[2];
        r[1] += m_polyY[0] + m_polyY[1] * x[0] + m_polyY[2] * x[1] + m_polyY[3] * x[2];
        r[2] += m_polyZ[0] + m_polyZ[1] * x[0] + m_polyZ[2] * x[1] + m_polyZ[3] * x[2];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    return true;
}

bool TPSVolumeFunction::evalDeriv1(const Point3& x, const Point3& d, Point3& out) const
{
    return evalDeriv1(x.data(), d.data(), out.data());
}

bool TPSVolumeFunction::evalDeriv1(const double x[3], const double d[3], double out[3]) const
{
    double r[3] = {0.0, 0.0, 0.0};
    if (m_mode >= 1) {
        r[0] = d[0];
        r[1] = d[1];
        r[2] = d[2];
    }
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double e0 = x[0] - m_centres[i][0], e1 = x[1] - m_centres[i][1], e2 = x[2] - m_centres[i][2];
        const double q = e0 * e0 + e1 * e1 + e2 * e2;
        if (q < 1e-10) continue;
        const double f = (std::log(q) + 1.0) * (e0 * d[0] + e1 * d[1] + e2 * d[2]);
        r[0] += f * m_coefX[i];
        r[1] += f * m_coefY[i];
        r[2] += f * m_coefZ[i];
    }
    if (m_hasPolynomial) {
        r[0] += m_polyX[1] * d[0] + m_polyX[2] * d[1] + m_polyX[3] * d[2];
        r[1] += m_polyY[1] * d[0] + m_polyY[2] * d[1] + m_polyY[3] * d[2];
        r[2] += m_polyZ[1] * d[0] + m_polyZ[2] * d[1] + m_polyZ[3] * d[2];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    return true;
}

bool TPSVolumeFunction::evalDeriv2(const Point3&, const Point3&, const Point3&, Point3&) const
{
    return false;
}

bool TPSVolumeFunction::evalDeriv2(const double*, const double*, const double*, double*) const
{
    return false;
}

bool TPSVolumeFunction::isValid() const
{
    if (!allFinite(m_coefX.data(), m_coefX.size()) || !allFinite(m_coefY.data(), m_coefY.size()) ||
        !allFinite(m_coefZ.data(), m_coefZ.size()))
        return false;
    if (!m_hasPolynomial) return true;
    return allFinite(m_polyX.data(), 4) && allFinite(m_polyY.data(), 4) && allFinite(m_polyZ.data(), 4);
}

bool TPSVolumeFunction::setShapeParameter(double)
{
    return false;
}

} // namespace Flexora
