#include <flexora/PHSVolumeFunction.h>

#include <flexora/PHSKernel.h>

#include <numerix/LoggerI.h>

#include <cmath>
#include <stdexcept>

namespace Flexora {

namespace {

constexpr const char* kTraceName = "Flexora::PHSVolumeFunction::PHSVolumeFunction";
constexpr double kTiny = 1e-14;

} // namespace

int PHSVolumeFunction::polynomialTermCount(int degree)
{
    switch (degree) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 10;
    default:
        return 0;
    }
}

PHSVolumeFunction::PHSVolumeFunction(std::uint64_t kernelOrder, int degree, const ConstraintStorageI& storage,
                                     const double* solution, int rows, int builderSetting)
    : m_kernelOrder(kernelOrder), m_polynomialDegree(degree), m_builderSetting(builderSetting)
{
    std::vector<std::int32_t> ids;
    storage.getG0ConstraintIds(ids);
    m_centres.reserve(ids.size());
    for (std::int32_t id : ids) m_centres.push_back(*storage.referG0Source(id, false));
    take(solution, rows);
}

PHSVolumeFunction::PHSVolumeFunction(std::uint64_t kernelOrder, int degree, const std::vector<Point3>& centres,
                                     const double* solution, int rows, int builderSetting)
    : m_kernelOrder(kernelOrder), m_polynomialDegree(degree), m_builderSetting(builderSetting), m_centres(centres)
{
    take(solution, rows);
}

PHSVolumeFunction::~PHSVolumeFunction() = default;

void PHSVolumeFunction::take(const double* solution, int rows)
{
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kTraceName);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kTraceName);
    const int n = static_cast<int>(m_centres.size());
    const int terms = polynomialTermCount(m_polynomialDegree);
    if (rows != n + terms || (rows > 0 && solution == nullptr))
        throw std::invalid_argument("solution rows do not match the centres and polynomial terms");
    m_coefX.assign(solution, solution + n);
    m_coefY.assign(solution + rows, solution + rows + n);
    m_coefZ.assign(solution + 2 * rows, solution + 2 * rows + n);
    if (tracing)
        for (int i = 0; i < n; ++i)
            logger.printLine(eLogLevelInfo, L"TPS factors : %.8f, %.8f, %.8f", m_coefX[i], m_coefY[i], m_coefZ[i]);
    m_polyX.assign(solution + n, solution + rows);
    m_polyY.assign(solution + rows + n, solution + 2 * rows);
    m_polyZ.assign(solution + 2 * rows + n, solution + 3 * rows);
    if (tracing) logger.printLine(eLogLevelInfo, L"--- end %S ---", kTraceName);
}

bool PHSVolumeFunction::evalPoint(const Point3& x, Point3& out) const
{
    Point3 r = x;
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double s = (x - m_centres[i]).squaredLength();
        if (s < kTiny) continue;
        const double phi = phsKernel(m_kernelOrder, s);
        r[0] += phi * m_coefX[i];
        r[1] += phi * m_coefY[i];
        r[2] += phi * m_coefZ[i];
    }
    const std::vector<double>* polys[3] = {&m_polyX, &m_polyY, &m_polyZ};
    if (m_polynomialDegree >= 0 && m_polynomialDegree <= 2) {
        const double terms[10] = {1.0,         x[0],        x[1],        x[2],        x[0] * x[1],
                                  x[0] * x[2], x[1] * x[2], x[0] * x[0], x[1] * x[1], x[2] * x[2]};
        for (int k = 0; k < 3; ++k) {
            const std::vector<double>& c = *polys[k];
            for (std::size_t t = 0; t < c.size(); ++t) r[k] += c[t] * terms[t];
        }
    }
    out = r;
    return true;
}

bool PHSVolumeFunction::evalPoint(const double x[3], double out[3]) const
{
    Point3 r;
    evalPoint(Point3(x[0], x[1], x[2]), r);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
    return true;
}

bool PHSVolumeFunction::evalDeriv1(const Point3& x, const Point3& d, Point3& out) const
{
    Point3 r = d;
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        // The kernel routine differentiates with respect to the centre.
        const double g = phsKernelDeriv1(m_kernelOrder, x - m_centres[i], d);
        r[0] -= g * m_coefX[i];
        r[1] -= g * m_coefY[i];
        r[2] -= g * m_coefZ[i];
    }
    const std::vector<double>* polys[3] = {&m_polyX, &m_polyY, &m_polyZ};
    for (int k = 0; k < 3; ++k) {
        const std::vector<double>& c = *polys[k];
        if (m_polynomialDegree == 1) {
            r[k] += c[1] * d[0] + c[2] * d[1] + c[3] * d[2];
        } else if (m_polynomialDegree == 2) {
            r[k] += (c[1] + c[4] * x[1] + c[5] * x[2] + 2 * c[7] * x[0]) * d[0] +
                    (c[2] + c[4] * x[0] + c[6] * x[2] + 2 * c[8] * x[1]) * d[1] +
                    (c[3] + c[5] * x[0] + c[6] * x[1] + 2 * c[9] * x[2]) * d[2];
        }
    }
    out = r;
    return true;
}

bool PHSVolumeFunction::evalDeriv1(const double x[3], const double d[3], double out[3]) const
{
    Point3 r;
    evalDeriv1(Point3(x[0], x[1], x[2]), Point3(d[0], d[1], d[2]), r);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
    return true;
}

bool PHSVolumeFunction::evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const
{
    Point3 r(0.0, 0.0, 0.0);
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double h = phsKernelDeriv2(m_kernelOrder, x - m_centres[i], d1, d2);
        r[0] += h * m_coefX[i];
        r[1] += h * m_coefY[i];
        r[2] += h * m_coefZ[i];
    }
    if (m_polynomialDegree == 2) {
        const std::vector<double>* polys[3] = {&m_polyX, &m_polyY, &m_polyZ};
        for (int k = 0; k < 3; ++k) {
            const std::vector<double>& c = *polys[k];
            r[k] += 2 * c[7] * d1[0] * d2[0] + 2 * c[8] * d1[1] * d2[1] + 2 * c[9] * d1[2] * d2[2] +
                    c[4] * (d1[0] * d2[1] + d1[1] * d2[0]) + c[5] * (d1[0] * d2[2] + d1[2] * d2[0]) +
                    c[6] * (d1[1] * d2[2] + d1[2] * d2[1]);
        }
    }
    out = r;
    return true;
}

bool PHSVolumeFunction::evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const
{
    Point3 r;
    evalDeriv2(Point3(x[0], x[1], x[2]), Point3(d1[0], d1[1], d1[2]), Point3(d2[0], d2[1], d2[2]), r);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
    return true;
}

bool PHSVolumeFunction::isValid() const
{
    for (const std::vector<double>* c : {&m_coefX, &m_coefY, &m_coefZ})
        for (double v : *c)
            if (!std::isfinite(v)) return false;
    return true;
}

bool PHSVolumeFunction::setShapeParameter(double)
{
    return false;
}

} // namespace Flexora
