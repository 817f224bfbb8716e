#include <flexora/THSVolumeFunction.h>

#include "solver/THSSystem.h"

#include <numerix/LoggerI.h>

#include <cmath>
#include <cstdint>

namespace Flexora {

using THSSystem::mixedSecond;
using THSSystem::monomials;

namespace {

constexpr const char* kTraceName = "Flexora::THSVolumeFunction::THSVolumeFunction";

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Derivatives of the monomials (order of monomials()) at x along d.
void monomialDerivatives(const double* x, const double* d, double m[10])
{
    m[0] = 0.0;
    m[1] = d[0];
    m[2] = d[1];
    m[3] = d[2];
    m[4] = d[0] * x[1] + x[0] * d[1];
    m[5] = d[0] * x[2] + x[0] * d[2];
    m[6] = d[1] * x[2] + x[1] * d[2];
    m[7] = 2.0 * x[0] * d[0];
    m[8] = 2.0 * x[1] * d[1];
    m[9] = 2.0 * x[2] * d[2];
}

bool allFinite(const double* v, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

} // namespace

int THSVolumeFunction::polynomialTermCount(int degree)
{
    return THSSystem::polynomialTermCount(degree);
}

THSVolumeFunction::THSVolumeFunction(const ConstraintStorageI& storage, int polynomialDegree,
                                     const double* coefficients, int rows, int columns, int mode,
                                     int builderSetting)
    : m_builderSetting(builderSetting), m_mode(mode), m_polynomialDegree(polynomialDegree)
{
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kTraceName);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kTraceName);

    std::vector<std::int32_t> ids, derivativeIds;
    storage.getG0ConstraintIds(ids);
    storage.getG1ConstraintIds(derivativeIds);
    const auto n = static_cast<std::int64_t>(ids.size());
    const auto nd = static_cast<std::int64_t>(derivativeIds.size());
    const int terms = polynomialTermCount(polynomialDegree);
    const auto at = [&](std::int64_t row, int column) {
        return coefficients[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(row)];
    };

    const bool values = columns == 3 && rows >= n + terms;
    const bool derivatives = columns == 1 && rows >= 3 * n + 2 * nd + 3 * terms;
    if (!coefficients || !(values || derivatives)) {
        m_empty = true;
        if (tracing) {
            logger.printLine(eLogLevelFailure, L"coefficient matrix %d x %d does not fit %d constraints", rows,
                             columns, static_cast<int>(n));
            logger.printLine(eLogLevelInfo, L"--- end %S ---", kTraceName);
        }
        return;
    }

    m_centres.reserve(ids.size());
    m_coefX.resize(ids.size());
    m_coefY.resize(ids.size());
    m_coefZ.resize(ids.size());
    for (std::int64_t i = 0; i < n; ++i) m_centres.push_back(*storage.referG0Source(ids[i], false));

    if (values) {
        for (std::int64_t i = 0; i < n; ++i) {
            m_coefX[i] = at(i, 0);
            m_coefY[i] = at(i, 1);
            m_coefZ[i] = at(i, 2);
        }
        for (int t = 0; t < terms; ++t) {
            m_polyX[t] = at(n + t, 0);
            m_polyY[t] = at(n + t, 1);
            m_polyZ[t] = at(n + t, 2);
        }
    } else {
        for (std::int64_t i = 0; i < n; ++i) {
            m_coefX[i] = at(i, 0);
            m_coefY[i] = at(n + i, 0);
            m_coefZ[i] = at(2 * n + i, 0);
        }
        m_derivativeRecords.reserve(derivativeIds.size());
        m_derivativeCoefU.resize(derivativeIds.size());
        m_derivativeCoefV.resize(derivativeIds.size());
        for (std::int64_t j = 0; j < nd; ++j) {
            const G1SourceInfoS& s = *storage.referG1Source(derivativeIds[j], false);
            const G1TargetInfoS& t = *storage.referG1Target(derivativeIds[j], false);
            m_derivativeRecords.push_back(DerivativeRecord{s.point, s.uVector, s.vVector, t.normal});
            m_derivativeCoefU[j] = at(3 * n + j, 0);
            m_derivativeCoefV[j] = at(3 * n + nd + j, 0);
        }
        const std::int64_t b = 3 * n + 2 * nd;
        for (int t = 0; t < terms; ++t) {
            m_polyX[t] = at(b + t, 0);
            m_polyY[t] = at(b + terms + t, 0);
            m_polyZ[t] = at(b + 2 * terms + t, 0);
        }
    }
    logCoefficients(tracing);
}

THSVolumeFunction::THSVolumeFunction(const std::vector<Point3>& centres, int polynomialDegree,
                                     const double* coefficients, int rows, int columns, int mode,
                                     int builderSetting)
    : m_builderSetting(builderSetting), m_mode(mode), m_polynomialDegree(polynomialDegree)
{
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kTraceName);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kTraceName);

    const auto m = static_cast<std::int64_t>(centres.size());
    const int terms = polynomialTermCount(polynomialDegree);
    if (!coefficients || columns != 3 || rows < m + terms) {
        m_empty = true;
        if (tracing) {
            logger.printLine(eLogLevelFailure, L"coefficient matrix %d x %d does not fit %d centres", rows,
                             columns, static_cast<int>(m));
            logger.printLine(eLogLevelInfo, L"--- end %S ---", kTraceName);
        }
        return;
    }
    const auto at = [&](std::int64_t row, int column) {
        return coefficients[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(row)];
    };
    m_centres = centres;
    m_coefX.resize(centres.size());
    m_coefY.resize(centres.size());
    m_coefZ.resize(centres.size());
    for (std::int64_t i = 0; i < m; ++i) {
        m_coefX[i] = at(i, 0);
        m_coefY[i] = at(i, 1);
        m_coefZ[i] = at(i, 2);
    }
    for (int t = 0; t < terms; ++t) {
        m_polyX[t] = at(m + t, 0);
        m_polyY[t] = at(m + t, 1);
        m_polyZ[t] = at(m + t, 2);
    }
    logCoefficients(tracing);
}

THSVolumeFunction::~THSVolumeFunction() = default;

void THSVolumeFunction::logCoefficients(bool tracing) const
{
    if (!tracing) return;
    LoggerI& logger = GetLogger();
    for (std::size_t i = 0; i < m_centres.size(); ++i)
        logger.printLine(eLogLevelInfo, L"THS factors : %.8f, %.8f, %.8f", m_coefX[i], m_coefY[i], m_coefZ[i]);
    for (int t = 0; t < 4; ++t)
        logger.printLine(eLogLevelInfo, L"Polynominal factors : %.8f, %.8f, %.8f", m_polyX[t], m_polyY[t],
                         m_polyZ[t]);
    logger.printLine(eLogLevelInfo, L"--- end %S ---", kTraceName);
}

bool THSVolumeFunction::evalPoint(const Point3& x, Point3& out) const
{
    return evalPoint(x.data(), out.data());
}

bool THSVolumeFunction::evalPoint(const double x[3], double out[3]) const
{
    double r[3] = {0.0, 0.0, 0.0};
    if (m_mode == 1) {
        r[0] = x[0];
        r[1] = x[1];
        r[2] = x[2];
    }
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double e[3] = {x[0] - m_centres[i][0], x[1] - m_centres[i][1], x[2] - m_centres[i][2]};
        const double q = dot(e, e);
        double k;
        if (m_shapeSquared > 0.0) {
            const double s = q + m_shapeSquared;
            k = s * std::sqrt(s);
        } else {
            if (q <= 1e-10) continue;
            k = q * std::sqrt(q);
        }
        r[0] += k * m_coefX[i];
        r[1] += k * m_coefY[i];
        r[2] += k * m_coefZ[i];
    }
    for (std::size_t j = 0; j < m_derivativeRecords.size(); ++j) {
        const DerivativeRecord& rec = m_derivativeRecords[j];
        const double e[3] = {x[0] - rec.centre[0], x[1] - rec.centre[1], x[2] - rec.centre[2]};
        const double q = dot(e, e);
        if (q < 1e-10) continue;
        // Derivatives of the kernel with respect to its centre.
        const double g = 3.0 * std::sqrt(q + m_shapeSquared);
        const double a = -g * dot(e, rec.u.data());
        const double b = -g * dot(e, rec.v.data());
        const double f = m_derivativeCoefU[j] * a + m_derivativeCoefV[j] * b;
        r[0] += f * rec.normal[0];
        r[1] += f * rec.normal[1];
        r[2] += f * rec.normal[2];
    }
    const int terms = polynomialTermCount(m_polynomialDegree);
    if (terms > 0) {
        double m[10];
        monomials(x, m);
        for (int t = 0; t < terms; ++t) {
            r[0] += m_polyX[t] * m[t];
            r[1] += m_polyY[t] * m[t];
            r[2] += m_polyZ[t] * m[t];
        }
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    return true;
}

bool THSVolumeFunction::evalDeriv1(const Point3& x, const Point3& d, Point3& out) const
{
    return evalDeriv1(x.data(), d.data(), out.data());
}

bool THSVolumeFunction::evalDeriv1(const double x[3], const double d[3], double out[3]) const
{
    double r[3] = {0.0, 0.0, 0.0};
    if (m_mode == 1) {
        r[0] = d[0];
        r[1] = d[1];
        r[2] = d[2];
    }
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double e[3] = {x[0] - m_centres[i][0], x[1] - m_centres[i][1], x[2] - m_centres[i][2]};
        const double q = dot(e, e);
        if (q < 1e-10) continue;
        const double f = 3.0 * std::sqrt(q + m_shapeSquared) * dot(e, d);
        r[0] += f * m_coefX[i];
        r[1] += f * m_coefY[i];
        r[2] += f * m_coefZ[i];
    }
    for (std::size_t j = 0; j < m_derivativeRecords.size(); ++j) {
        const DerivativeRecord& rec = m_derivativeRecords[j];
        const double e[3] = {x[0] - rec.centre[0], x[1] - rec.centre[1], x[2] - rec.centre[2]};
        const double f = m_derivativeCoefU[j] * mixedSecond(e, rec.u.data(), d) +
                         m_derivativeCoefV[j] * mixedSecond(e, rec.v.data(), d);
        r[0] -= f * rec.normal[0];
        r[1] -= f * rec.normal[1];
        r[2] -= f * rec.normal[2];
    }
    if (m_polynomialDegree == 1 || m_polynomialDegree == 2) {
        const int terms = polynomialTermCount(m_polynomialDegree);
        double m[10];
        monomialDerivatives(x, d, m);
        for (int t = 1; t < terms; ++t) {
            r[0] += m_polyX[t] * m[t];
            r[1] += m_polyY[t] * m[t];
            r[2] += m_polyZ[t] * m[t];
        }
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    return true;
}

bool THSVolumeFunction::evalDeriv2(const Point3&, const Point3&, const Point3&, Point3&) const
{
    return false;
}

bool THSVolumeFunction::evalDeriv2(const double*, const double*, const double*, double*) const
{
    return false;
}

bool THSVolumeFunction::isValid() const
{
    if (!allFinite(m_coefX.data(), m_coefX.size()) || !allFinite(m_coefY.data(), m_coefY.size()) ||
        !allFinite(m_coefZ.data(), m_coefZ.size()))
        return false;
    const auto terms = static_cast<std::size_t>(polynomialTermCount(m_polynomialDegree));
    return allFinite(m_polyX.data(), terms) && allFinite(m_polyY.data(), terms) && allFinite(m_polyZ.data(), terms);
}

bool THSVolumeFunction::setShapeParameter(double c)
{
    if (!(c >= 0.0)) return false; // negative or NaN
    m_shapeSquared = c * c;
    return true;
}

} // namespace Flexora
