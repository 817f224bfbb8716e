#include "geometry/GeoSplineCurve.h"

#include <cmath>
#include <exception>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/GeoSnapout.h"

namespace Vectora {

namespace {

constexpr int kCoefficientsPerSegment = 12;

// k!/(k-a)!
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

} // namespace

int findBreakSegment(const std::vector<double>& breakPoints, double t)
{
    const int segments = static_cast<int>(breakPoints.size()) - 1;
    if (segments <= 0) return 0;
    if (t <= breakPoints.front()) return 0;
    if (t >= breakPoints.back()) return segments - 1;
    int lo = 0;
    int hi = segments - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (t < breakPoints[mid]) hi = mid - 1;
        else if (t > breakPoints[mid + 1]) lo = mid + 1;
        else return mid;
    }
    return lo < 0 ? 0 : (lo > segments - 1 ? segments - 1 : lo);
}

GeoSplineCurve::GeoSplineCurve(int dimension, int degree, const std::vector<double>& breakPoints,
                               const std::vector<double>& coefficients)
    : m_dimension(dimension), m_degree(degree), m_breakPoints(breakPoints)
{
    if ((dimension != 2 && dimension != 3) || degree < 1 || degree > 3 || breakPoints.size() < 2 ||
        !ascending(breakPoints))
        throw std::bad_exception();
    const std::size_t segments = breakPoints.size() - 1;
    if (coefficients.size() < segments * kCoefficientsPerSegment) throw std::bad_exception();
    for (int c = 0; c < 3; ++c) m_coefficients[c].reserve(segments * (degree + 1));
    for (std::size_t s = 0; s < segments; ++s)
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j <= degree; ++j)
                m_coefficients[c].push_back(coefficients[s * kCoefficientsPerSegment + 4 * c + j]);
}

GeoSplineCurve::~GeoSplineCurve() = default;

void GeoSplineCurve::log(LoggerI& logger, ELogLevel level) const
{
    const wchar_t* name = L"GeoSplineCurve";
    GeoSnapout::begin(logger, level, name);
    logger.printLine(level, L"dim:%d degree:%d", m_dimension, m_degree);
    logger.printLine(level, L"number of break point:%d", static_cast<int>(m_breakPoints.size()));
    if (level <= 2)
        for (double b : m_breakPoints) logger.printLine(level, L"\t%.4f", b);
    const wchar_t* labels[3] = {L"number of x coefficient:%d", L"number of y coefficient:%d",
                                L"number of z coefficient:%d"};
    for (int c = 0; c < (m_dimension == 3 ? 3 : 2); ++c) {
        logger.printLine(level, labels[c], static_cast<int>(m_coefficients[c].size()));
        if (level <= 2)
            for (double v : m_coefficients[c]) logger.printLine(level, L"\t%.4f", v);
    }
    if (m_transformed) {
        logger.printLine(level, L"transform matrix:");
        if (m_dimension == 3) {
            for (int r = 0; r < 4; ++r)
                logger.printLine(level, L"\t%.4f\t%.4f\t%.4f\t%.4f", m_matrix[4 * r], m_matrix[4 * r + 1],
                                 m_matrix[4 * r + 2], m_matrix[4 * r + 3]);
        } else {
            for (int r = 0; r < 3; ++r)
                logger.printLine(level, L"\t%.4f\t%.4f\t%.4f", m_matrix[3 * r], m_matrix[3 * r + 1],
                                 m_matrix[3 * r + 2]);
        }
    }
    GeoSnapout::end(logger, level, name);
}

int GeoSplineCurve::getGeometricType() const { return eGeoSplineCurve; }
int GeoSplineCurve::getDimension() const { return m_dimension; }
int GeoSplineCurve::getMaxDerivativeOrder() const { return 3; }

bool GeoSplineCurve::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const
{
    ranges.clear();
    for (double t : {m_breakPoints.front(), m_breakPoints.back()}) {
        double d1[3] = {0.0, 0.0, 0.0};
        if (evalDeriv1(t, d1, -1) < 0) return false;
        if (tolerance > std::fabs(d1[0]) + std::fabs(d1[1]) + std::fabs(d1[2]))
            ranges.push_back(DegenerateRangeS{1, t, t});
    }
    return true;
}

bool GeoSplineCurve::getPeriodicity(int* kind, Numerix::RangeT<double>*) const
{
    if (kind) *kind = 2;
    return true;
}

void GeoSplineCurve::evaluate(double t, int order, double* out) const
{
    const int segment = findBreakSegment(m_breakPoints, t);
    const double s = t - m_breakPoints[segment];
    const std::size_t base = static_cast<std::size_t>(segment) * (m_degree + 1);
    double value[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < 3; ++c) {
        const double* coefficients = m_coefficients[c].data() + base;
        double sum = 0.0;
        double power = 1.0;
        for (int j = order; j <= m_degree; ++j) {
            sum += coefficients[j] * fallingFactorial(j, order) * power;
            power *= s;
        }
        value[c] = sum;
    }
    if (m_transformed) {
        const double* m = m_matrix;
        if (m_dimension == 3) {
            const double w = order == 0 ? 1.0 : 0.0;
            for (int r = 0; r < 3; ++r)
                out[r] = m[4 * r] * value[0] + m[4 * r + 1] * value[1] + m[4 * r + 2] * value[2] + m[4 * r + 3] * w;
        } else {
            const double w = order == 0 ? 1.0 : 0.0;
            for (int r = 0; r < 2; ++r) out[r] = m[3 * r] * value[0] + m[3 * r + 1] * value[1] + m[3 * r + 2] * w;
            out[2] = value[2];
        }
        return;
    }
    out[0] = value[0];
    out[1] = value[1];
    out[2] = value[2];
}

int GeoSplineCurve::evalPoint(double t, double* point) const
{
    evaluate(t, 0, point);
    return eGeoSuccess;
}

int GeoSplineCurve::evalDeriv1(double t, double* d1, int) const
{
    evaluate(t, 1, d1);
    return eGeoSuccess;
}

int GeoSplineCurve::evalDeriv2(double t, double* d2, int) const
{
    evaluate(t, 2, d2);
    return eGeoSuccess;
}

int GeoSplineCurve::evalDeriv3(double t, double* d3, int) const
{
    evaluate(t, 3, d3);
    return eGeoSuccess;
}

int GeoSplineCurve::evalDerivatives(Point3* rows, double t, int order, int) const
{
    if (order < 0 || order > 3) return eGeoNotSupported;
    for (int k = 0; k <= order; ++k) evaluate(t, k, rows[k].data());
    return eGeoSuccess;
}

bool GeoSplineCurve::getParameterRange(Numerix::RangeT<double>& range) const
{
    range.set(m_breakPoints.front(), m_breakPoints.back());
    return true;
}

void GeoSplineCurve::compose(const double* matrix)
{
    const int size = m_dimension == 3 ? 4 : 3;
    if (!m_transformed) {
        for (int i = 0; i < size * size; ++i) m_matrix[i] = matrix[i];
        m_transformed = true;
        return;
    }
    // The new transform acts after the stored one: the curve already placed by
    // M is then moved by A, so M becomes A M.
    double result[16] = {};
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            double sum = 0.0;
            for (int k = 0; k < size; ++k) sum += matrix[r * size + k] * m_matrix[k * size + c];
            result[r * size + c] = sum;
        }
    for (int i = 0; i < size * size; ++i) m_matrix[i] = result[i];
}

int GeoSplineCurve::translate(const double* offset)
{
    if (m_dimension != 2) return eGeoNotSupported;
    const double t[9] = {1, 0, offset[0], 0, 1, offset[1], 0, 0, 1};
    compose(t);
    return eGeoSuccess;
}

int GeoSplineCurve::translate(const Point3& offset)
{
    if (m_dimension != 3) return eGeoNotSupported;
    const double t[16] = {1, 0, 0, offset[0], 0, 1, 0, offset[1], 0, 0, 1, offset[2], 0, 0, 0, 1};
    compose(t);
    return eGeoSuccess;
}

int GeoSplineCurve::transform(const Numerix::Matrix3& matrix)
{
    if (m_dimension != 2) return eGeoNotSupported;
    double m[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[3 * r + c] = matrix(r, c);
    compose(m);
    return eGeoSuccess;
}

int GeoSplineCurve::transform(const Numerix::Matrix4& matrix)
{
    if (m_dimension != 3) return eGeoNotSupported;
    compose(matrix.data());
    return eGeoSuccess;
}

bool GeoSplineCurve::getBoundaryBox(const Numerix::RangeT<double>&, double, Numerix::AABBT<double, 3>&) const
{
    return false;
}

std::unique_ptr<GeoCurveI> GeoSplineCurve::clone() const
{
    try {
        return std::make_unique<GeoSplineCurve>(*this);
    } catch (...) {
        return nullptr;
    }
}

int GeoSplineCurve::getBreakPointCount() const { return static_cast<int>(m_breakPoints.size()); }

bool GeoSplineCurve::getBreakPoints(std::vector<double>& breakPoints) const
{
    breakPoints = m_breakPoints;
    return true;
}

int GeoSplineCurve::getDegree() const { return m_degree; }

} // namespace Vectora
