#include <flexora/PHSSurfaceFunction.h>

#include <algorithm>
#include <cmath>

#include <flexora/SurfaceDerivativeConstraintStorageI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Flexora {

namespace {

constexpr const char* kConstructorName = "Flexora::PHSSurfaceFunction::PHSSurfaceFunction";
constexpr const wchar_t* kConstructorNameW = L"Flexora::PHSSurfaceFunction::PHSSurfaceFunction";

constexpr int kNotSupported = -100;
constexpr int kNoNormal = -101;
constexpr int kArgumentError = -3;

int polynomialTermCount(int degree)
{
    return degree < 0 ? 0 : (degree + 1) * (degree + 2) / 2;
}

} // namespace

PHSSurfaceFunction::PHSSurfaceFunction(const SurfaceDerivativeConstraintStorageI& storage, int rows, int cols,
                                       const double* coefficients)
    : m_degree(1)
{
    std::vector<int> ids;
    storage.getConstraintIds(0, ids);
    m_centres.reserve(ids.size());
    for (int id : ids) {
        double parameter[2] = {0.0, 0.0};
        storage.getParameter(id, parameter);
        m_centres.emplace_back(parameter[0], parameter[1]);
    }
    setCoefficients(rows, cols, coefficients);
}

PHSSurfaceFunction::PHSSurfaceFunction(int degree, const std::vector<Point2>& centres, int rows, int cols,
                                       const double* coefficients)
    : m_degree(std::clamp(degree, -1, 2)), m_centres(centres)
{
    setCoefficients(rows, cols, coefficients);
}

PHSSurfaceFunction::~PHSSurfaceFunction() = default;

void PHSSurfaceFunction::setCoefficients(int rows, int cols, const double* coefficients)
{
    const int n = static_cast<int>(m_centres.size());
    const int m = polynomialTermCount(m_degree);
    if (!coefficients) rows = cols = 0;
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // Triple i and its component k, or 0 where the matrix is too small.
    const bool tripleInRow = cols == 3;
    auto value = [&](int i, int k) -> double {
        const int r = tripleInRow ? i : k;
        const int c = tripleInRow ? k : i;
        if (r >= rows || c >= cols) return 0.0;
        return coefficients[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                            static_cast<std::size_t>(r)];
    };
    for (int k = 0; k < 3; ++k) {
        m_weights[k].resize(static_cast<std::size_t>(n));
        m_polynomial[k].resize(static_cast<std::size_t>(m));
        for (int i = 0; i < n; ++i) m_weights[k][static_cast<std::size_t>(i)] = value(i, k);
        for (int j = 0; j < m; ++j) m_polynomial[k][static_cast<std::size_t>(j)] = value(n + j, k);
    }

    LoggerI& logger = GetLogger();
    if (logger.isEnabled(kConstructorName)) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", kConstructorNameW);
        for (int i = 0; i < n; ++i) {
            const auto s = static_cast<std::size_t>(i);
            logger.printLine(eLogLevelInfo, L"TPS factors : %.8f, %.8f, %.8f", m_weights[0][s], m_weights[1][s],
                             m_weights[2][s]);
        }
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kConstructorNameW);
    }
}

void PHSSurfaceFunction::log(LoggerI& /*logger*/, ELogLevel /*level*/) const {}

int PHSSurfaceFunction::getGeometricType() const
{
    return Vectora::eGeoAccumulatedSurfaceFunction;
}

int PHSSurfaceFunction::getDimension() const
{
    return 3;
}

int PHSSurfaceFunction::getMaxDerivativeOrder() const
{
    return 1;
}

bool PHSSurfaceFunction::getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& /*ranges*/,
                                             double /*tolerance*/) const
{
    return false;
}

bool PHSSurfaceFunction::getPeriodicity(Vectora::ESurfaceParameter /*direction*/, int* /*kind*/,
                                        Numerix::RangeT<double>* /*period*/) const
{
    return false;
}

void PHSSurfaceFunction::evaluate(double u, double v, double* p, double* su, double* sv) const
{
    double point[3] = {0.0, 0.0, 0.0};
    double du[3] = {0.0, 0.0, 0.0};
    double dv[3] = {0.0, 0.0, 0.0};
    const std::size_t n = m_centres.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double a = u - m_centres[i][0];
        const double b = v - m_centres[i][1];
        const double r = std::sqrt(a * a + b * b);
        const double r3 = r * r * r;
        // d(r^3)/du = 3 r a: zero at the centre, so no special case is needed.
        const double ru = 3.0 * a * r;
        const double rv = 3.0 * b * r;
        for (int k = 0; k < 3; ++k) {
            const double w = m_weights[k][i];
            point[k] += r3 * w;
            du[k] += ru * w;
            dv[k] += rv * w;
        }
    }
    if (m_degree >= 0) {
        for (int k = 0; k < 3; ++k) {
            const std::vector<double>& c = m_polynomial[k];
            point[k] += c[0];
            if (m_degree >= 1) {
                point[k] += c[1] * u + c[2] * v;
                du[k] += c[1];
                dv[k] += c[2];
            }
            if (m_degree >= 2) {
                point[k] += c[3] * u * v + c[4] * u * u + c[5] * v * v;
                du[k] += c[3] * v + 2.0 * c[4] * u;
                dv[k] += c[3] * u + 2.0 * c[5] * v;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (p) p[k] = point[k];
        if (su) su[k] = du[k];
        if (sv) sv[k] = dv[k];
    }
}

int PHSSurfaceFunction::evalPoint(double u, double v, double* point) const
{
    evaluate(u, v, point, nullptr, nullptr);
    return 0;
}

int PHSSurfaceFunction::evalPoint(double u, double v, Point3& point) const
{
    return evalPoint(u, v, point.data());
}

int PHSSurfaceFunction::evalDeriv1(double u, double v, double* p, double* su, double* sv, int /*uSide*/,
                                   int /*vSide*/) const
{
    evaluate(u, v, p, su, sv);
    return 0;
}

int PHSSurfaceFunction::evalDeriv1(double u, double v, Point3& p, Point3& su, Point3& sv, int uSide,
                                   int vSide) const
{
    return evalDeriv1(u, v, p.data(), su.data(), sv.data(), uSide, vSide);
}

int PHSSurfaceFunction::evalDeriv2(double, double, double*, double*, double*, double*, double*, double*, int,
                                   int) const
{
    return kNotSupported;
}

int PHSSurfaceFunction::evalDeriv2(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu,
                                   Point3& suv, Point3& svv, int uSide, int vSide) const
{
    return evalDeriv2(u, v, p.data(), su.data(), sv.data(), suu.data(), suv.data(), svv.data(), uSide, vSide);
}

int PHSSurfaceFunction::evalDeriv3(double, double, double*, double*, double*, double*, double*, double*, double*,
                                   double*, double*, double*, int, int) const
{
    return kNotSupported;
}

int PHSSurfaceFunction::evalDeriv3(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu,
                                   Point3& suv, Point3& svv, Point3& suuu, Point3& suuv, Point3& suvv,
                                   Point3& svvv, int uSide, int vSide) const
{
    return evalDeriv3(u, v, p.data(), su.data(), sv.data(), suu.data(), suv.data(), svv.data(), suuu.data(),
                      suuv.data(), suvv.data(), svvv.data(), uSide, vSide);
}

int PHSSurfaceFunction::evalDerivatives(Point3* entries, double u, double v, int order, int uSide,
                                        int vSide) const
{
    if (!entries) return kArgumentError;
    if (order == 0) return evalPoint(u, v, entries[0]);
    if (order == 1) return evalDeriv1(u, v, entries[0], entries[1], entries[2], uSide, vSide);
    return kArgumentError;
}

int PHSSurfaceFunction::evalNormal(double u, double v, double* normal) const
{
    double su[3];
    double sv[3];
    evaluate(u, v, nullptr, su, sv);
    const double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2],
                         su[0] * sv[1] - su[1] * sv[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length < 1e-14) {
        for (int k = 0; k < 3; ++k) normal[k] = n[k];
        return kNoNormal;
    }
    for (int k = 0; k < 3; ++k) normal[k] = n[k] / length;
    return 0;
}

int PHSSurfaceFunction::evalNormal(double u, double v, Point3& normal) const
{
    return evalNormal(u, v, normal.data());
}

} // namespace Flexora
