#include "geometry/GeoSplineSurface.h"

#include <exception>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/DegenerateBoundaryFinder.h"
#include "geometry/GeoSnapout.h"
#include "geometry/GeoSplineCurve.h"

namespace Vectora {

namespace {

constexpr int kPatchCoefficients = 16;

double fallingFactorial(int k, int a)
{
    double f = 1.0;
    for (int i = 0; i < a; ++i) f *= (k - i);
    return f;
}

bool ascending(const std::vector<double>& values)
{
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!(values[i - 1] <= values[i])) return false;
    return true;
}

inline int entryIndex(int a, int b) { return (a + b) * (a + b + 1) / 2 + b; }

} // namespace

GeoSplineSurface::GeoSplineSurface(int uDegree, int vDegree, const std::vector<double>& uBreakPoints,
                                   const std::vector<double>& vBreakPoints, const std::vector<double>& coefficients)
    : m_uDegree(uDegree), m_uBreakPoints(uBreakPoints), m_vDegree(vDegree), m_vBreakPoints(vBreakPoints)
{
    if (uDegree < 1 || uDegree > 3 || vDegree < 1 || vDegree > 3 || uBreakPoints.size() < 2 ||
        vBreakPoints.size() < 2 || !ascending(uBreakPoints) || !ascending(vBreakPoints))
        throw std::bad_exception();
    const std::size_t patches = (uBreakPoints.size() - 1) * (vBreakPoints.size() - 1);
    if (coefficients.size() < patches * 3 * kPatchCoefficients) throw std::bad_exception();
    for (int c = 0; c < 3; ++c) m_coefficients[c].resize(patches * kPatchCoefficients);
    for (std::size_t p = 0; p < patches; ++p)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < kPatchCoefficients; ++i)
                m_coefficients[c][p * kPatchCoefficients + i] = coefficients[p * 48 + c * kPatchCoefficients + i];
}

GeoSplineSurface::~GeoSplineSurface() = default;

void GeoSplineSurface::log(LoggerI& logger, ELogLevel level) const
{
    const wchar_t* name = L"GeoSplineSurface";
    GeoSnapout::begin(logger, level, name);
    logger.printLine(level, L"degree:%d,%d", m_uDegree, m_vDegree);
    logger.printLine(level, L"number of u break point:%d", static_cast<int>(m_uBreakPoints.size()));
    if (level <= 2)
        for (double b : m_uBreakPoints) logger.printLine(level, L"\t%.4f", b);
    logger.printLine(level, L"number of v break point:%d", static_cast<int>(m_vBreakPoints.size()));
    if (level <= 2)
        for (double b : m_vBreakPoints) logger.printLine(level, L"\t%.4f", b);
    const wchar_t* labels[3] = {L"number of x coefficient:%d", L"number of y coefficient:%d",
                                L"number of z coefficient:%d"};
    for (int c = 0; c < 3; ++c) {
        logger.printLine(level, labels[c], static_cast<int>(m_coefficients[c].size()));
        if (level <= 2)
            for (double v : m_coefficients[c]) logger.printLine(level, L"\t%.4f", v);
    }
    if (m_transformed) {
        logger.printLine(level, L"transform matrix:");
        for (int r = 0; r < 4; ++r)
            logger.printLine(level, L"\t%.4f\t%.4f\t%.4f\t%.4f", m_matrix[4 * r], m_matrix[4 * r + 1],
                             m_matrix[4 * r + 2], m_matrix[4 * r + 3]);
    }
    GeoSnapout::end(logger, level, name);
}

int GeoSplineSurface::getGeometricType() const { return eGeoSplineSurface; }
int GeoSplineSurface::getDimension() const { return 3; }
int GeoSplineSurface::getMaxDerivativeOrder() const { return 3; }

bool GeoSplineSurface::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const
{
    return DegenerateBoundaryFinder::find(*this, m_uBreakPoints.front(), m_vBreakPoints.front(),
                                          m_uBreakPoints.back(), m_vBreakPoints.back(), tolerance, ranges);
}

bool GeoSplineSurface::getPeriodicity(ESurfaceParameter, int* kind, Numerix::RangeT<double>*) const
{
    if (kind) *kind = 2;
    return true;
}

void GeoSplineSurface::evaluate(double u, double v, int order, Point3* entries) const
{
    const int iu = findBreakSegment(m_uBreakPoints, u);
    const int iv = findBreakSegment(m_vBreakPoints, v);
    const double s = u - m_uBreakPoints[iu];
    const double t = v - m_vBreakPoints[iv];
    const std::size_t mv = m_vBreakPoints.size() - 1;
    const std::size_t base = (static_cast<std::size_t>(iu) * mv + static_cast<std::size_t>(iv)) * kPatchCoefficients;

    // Powers of s (u degree) and t (v degree) and their derivative factors.
    double sPow[4] = {1.0, s, s * s, s * s * s};
    double tPow[4] = {1.0, t, t * t, t * t * t};
    for (int total = 0; total <= order; ++total)
        for (int b = 0; b <= total; ++b) {
            const int a = total - b;
            Point3& e = entries[entryIndex(a, b)];
            for (int c = 0; c < 3; ++c) {
                const double* coefficients = m_coefficients[c].data() + base;
                double sum = 0.0;
                for (int j = b; j <= m_vDegree; ++j)
                    for (int k = a; k <= m_uDegree; ++k)
                        sum += coefficients[4 * j + k] * fallingFactorial(k, a) * sPow[k - a] *
                               fallingFactorial(j, b) * tPow[j - b];
                e[c] = sum;
            }
        }
    if (!m_transformed) return;
    const int count = (order + 1) * (order + 2) / 2;
    for (int i = 0; i < count; ++i) {
        const Point3 value = entries[i];
        const double w = i == 0 ? 1.0 : 0.0;
        for (int r = 0; r < 3; ++r)
            entries[i][r] = m_matrix[4 * r] * value[0] + m_matrix[4 * r + 1] * value[1] +
                            m_matrix[4 * r + 2] * value[2] + m_matrix[4 * r + 3] * w;
    }
}

int GeoSplineSurface::evalPoint(double u, double v, double* point) const
{
    Point3 e[1];
    evaluate(u, v, 0, e);
    e[0].copyTo(point);
    return eGeoSuccess;
}

int GeoSplineSurface::evalDeriv1(double u, double v, double* p, double* su, double* sv, int, int) const
{
    Point3 e[3];
    evaluate(u, v, 1, e);
    e[0].copyTo(p);
    e[1].copyTo(su);
    e[2].copyTo(sv);
    return eGeoSuccess;
}

int GeoSplineSurface::evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                                 double* svv, int, int) const
{
    Point3 e[6];
    evaluate(u, v, 2, e);
    double* out[6] = {p, su, sv, suu, suv, svv};
    for (int i = 0; i < 6; ++i) e[i].copyTo(out[i]);
    return eGeoSuccess;
}

int GeoSplineSurface::evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                                 double* svv, double* suuu, double* suuv, double* suvv, double* svvv, int,
                                 int) const
{
    Point3 e[10];
    evaluate(u, v, 3, e);
    double* out[10] = {p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv};
    for (int i = 0; i < 10; ++i) e[i].copyTo(out[i]);
    return eGeoSuccess;
}

int GeoSplineSurface::evalDerivatives(Point3* entries, double u, double v, int order, int, int) const
{
    if (order < 0 || order > 3) return eGeoNotSupported;
    evaluate(u, v, order, entries);
    return eGeoSuccess;
}

bool GeoSplineSurface::getParameterBox(Numerix::AABBT<double, 2>& box) const
{
    box.set(Numerix::PointT<double, 2>(m_uBreakPoints.front(), m_vBreakPoints.front()),
            Numerix::PointT<double, 2>(m_uBreakPoints.back(), m_vBreakPoints.back()));
    return true;
}

bool GeoSplineSurface::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const
{
    u.set(m_uBreakPoints.front(), m_uBreakPoints.back());
    v.set(m_vBreakPoints.front(), m_vBreakPoints.back());
    return true;
}

int GeoSplineSurface::transform(const Numerix::Matrix4& matrix)
{
    const double* a = matrix.data();
    if (!m_transformed) {
        for (int i = 0; i < 16; ++i) m_matrix[i] = a[i];
        m_transformed = true;
        return eGeoSuccess;
    }
    // The surface already placed by M is moved by A: M becomes A M.
    double result[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * r + k] * m_matrix[4 * k + c];
            result[4 * r + c] = sum;
        }
    for (int i = 0; i < 16; ++i) m_matrix[i] = result[i];
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoSplineSurface::clone() const
{
    try {
        return std::make_unique<GeoSplineSurface>(*this);
    } catch (...) {
        return nullptr;
    }
}

int GeoSplineSurface::getBreakPointCount(int direction) const
{
    return static_cast<int>(direction == 0 ? m_uBreakPoints.size() : m_vBreakPoints.size());
}

bool GeoSplineSurface::getBreakPoints(int direction, std::vector<double>& breakPoints) const
{
    breakPoints = direction == 0 ? m_uBreakPoints : m_vBreakPoints;
    return true;
}

int GeoSplineSurface::getDegree(int direction) const { return direction == 0 ? m_uDegree : m_vDegree; }

} // namespace Vectora
