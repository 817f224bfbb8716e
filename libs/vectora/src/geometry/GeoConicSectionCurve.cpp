#include "geometry/GeoConicSectionCurve.h"

#include <cmath>
#include <exception>
#include <numbers>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoConicSectionCurve::GeoConicSectionCurve(int dimension, const double* coefficients, const double* zOffset)
    : m_dimension(dimension), m_form(0), m_p{0, 0, 0, 0}, m_zOffset(0.0), m_hasTransform(false), m_transform{} {
    if (!detail::ConicClassifier::classify(coefficients, m_placement)) throw std::bad_exception();
    m_form = m_placement.form;
    for (int i = 0; i < 4; ++i) m_p[i] = m_placement.p[i];
    if (dimension == 3 && zOffset) m_zOffset = *zOffset;
}

void GeoConicSectionCurve::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoConicSectionCurve ---");
    switch (m_form) {
    case 0: logger.printLine(level, L"dim:%d form:ellipse", m_dimension); break;
    case 1: logger.printLine(level, L"dim:%d form:hyperbola", m_dimension); break;
    case 2: logger.printLine(level, L"dim:%d form:parabola", m_dimension); break;
    default: logger.printLine(level, L"dim:%d form:unknown", m_dimension); break;
    }
    logger.printLine(level, L"coefficient:%.4f, %.4f, %.4f, %.4f", m_p[0], m_p[1], m_p[2], m_p[3]);
    logger.printLine(level, L"z_offset:%.4f", m_zOffset);
    if (m_hasTransform) {
        logger.printLine(level, L"transform matrix:");
        if (m_dimension == 3) {
            for (int r = 0; r < 4; ++r)
                logger.printLine(level, L"\t%.4f\t%.4f\t%.4f\t%.4f", m_transform[4 * r], m_transform[4 * r + 1],
                                 m_transform[4 * r + 2], m_transform[4 * r + 3]);
        } else {
            for (int r = 0; r < 3; ++r)
                logger.printLine(level, L"\t%.4f\t%.4f\t%.4f", m_transform[3 * r], m_transform[3 * r + 1],
                                 m_transform[3 * r + 2]);
        }
    }
    logger.printLine(level, L"--- end snapout GeoConicSectionCurve ---");
}

int GeoConicSectionCurve::getGeometricType() const { return eGeoSplineCurve; }
int GeoConicSectionCurve::getDimension() const { return m_dimension; }
int GeoConicSectionCurve::getMaxDerivativeOrder() const { return 1; }

bool GeoConicSectionCurve::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoConicSectionCurve::getPeriodicity(int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

void GeoConicSectionCurve::planar(double t, bool derivative, double& x, double& y) const {
    switch (m_form) {
    case 0:
        if (derivative) {
            x = -m_p[0] * std::sin(t);
            y = m_p[1] * std::cos(t);
        } else {
            x = m_p[0] * std::cos(t);
            y = m_p[1] * std::sin(t);
        }
        break;
    case 1: {
        const double c = std::cos(t), s = std::sin(t);
        if (derivative) {
            const double c2 = c * c;
            x = m_p[1] / c2 + m_p[0] * s / c2;
            y = m_p[3] / c2 + m_p[2] * s / c2;
        } else {
            x = m_p[1] * s / c + m_p[0] / c;
            y = m_p[3] * s / c + m_p[2] / c;
        }
        break;
    }
    default:
        if (derivative) {
            x = 2.0 * m_p[1] * t + m_p[0];
            y = 2.0 * m_p[3] * t + m_p[2];
        } else {
            x = m_p[1] * t * t + m_p[0] * t;
            y = m_p[3] * t * t + m_p[2] * t;
        }
        break;
    }
    // Back from the principal axes of the given equation.
    const double px = m_placement.cosAngle * x - m_placement.sinAngle * y;
    const double py = m_placement.sinAngle * x + m_placement.cosAngle * y;
    x = px;
    y = py;
    if (!derivative) {
        x += m_placement.tx;
        y += m_placement.ty;
    }
}

int GeoConicSectionCurve::evalPoint(double t, double* point) const {
    double x, y;
    planar(t, false, x, y);
    if (m_dimension == 3) {
        const double p[3] = {x, y, m_zOffset};
        for (int r = 0; r < 3; ++r)
            point[r] = m_hasTransform ? m_transform[4 * r] * p[0] + m_transform[4 * r + 1] * p[1] +
                                            m_transform[4 * r + 2] * p[2] + m_transform[4 * r + 3]
                                      : p[r];
    } else {
        point[0] = m_hasTransform ? m_transform[0] * x + m_transform[1] * y + m_transform[2] : x;
        point[1] = m_hasTransform ? m_transform[3] * x + m_transform[4] * y + m_transform[5] : y;
    }
    return eGeoSuccess;
}

int GeoConicSectionCurve::evalDeriv1(double t, double* d1, int) const {
    double x, y;
    planar(t, true, x, y);
    if (m_dimension == 3) {
        for (int r = 0; r < 3; ++r)
            d1[r] = m_hasTransform ? m_transform[4 * r] * x + m_transform[4 * r + 1] * y : (r == 0 ? x : r == 1 ? y : 0.0);
    } else {
        d1[0] = m_hasTransform ? m_transform[0] * x + m_transform[1] * y : x;
        d1[1] = m_hasTransform ? m_transform[3] * x + m_transform[4] * y : y;
    }
    return eGeoSuccess;
}

int GeoConicSectionCurve::evalDeriv2(double, double*, int) const { return eGeoNotSupported; }
int GeoConicSectionCurve::evalDeriv3(double, double*, int) const { return eGeoNotSupported; }

int GeoConicSectionCurve::evalDerivatives(Point3* rows, double t, int order, int) const {
    if (order != 0) return eGeoNotSupported;
    return evalPoint(t, rows[0].data());
}

bool GeoConicSectionCurve::getParameterRange(Numerix::RangeT<double>& range) const {
    if (m_form == 1)
        range.set(-std::numbers::pi / 2.0, std::numbers::pi / 2.0);
    else
        range.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    return true;
}

// The new matrix moves the curve as it is already placed, so the stored M
// becomes A x M (A acts last). Composing M x A instead would apply A in the
// conic's own frame: a translation followed by a rotation R would move the
// curve by R d, unlike every other curve.
void GeoConicSectionCurve::compose(const double* matrix) {
    const int n = m_dimension == 3 ? 4 : 3;
    if (!m_hasTransform) {
        for (int i = 0; i < n * n; ++i) m_transform[i] = matrix[i];
        m_hasTransform = true;
        return;
    }
    double product[16] = {};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) s += matrix[n * r + k] * m_transform[n * k + c];
            product[n * r + c] = s;
        }
    for (int i = 0; i < n * n; ++i) m_transform[i] = product[i];
}

int GeoConicSectionCurve::translate(const double* offset) {
    if (m_dimension != 2) return eGeoNotSupported;
    const double m[9] = {1, 0, offset[0], 0, 1, offset[1], 0, 0, 1};
    compose(m);
    return eGeoSuccess;
}

int GeoConicSectionCurve::translate(const Point3& offset) {
    if (m_dimension != 3) return eGeoNotSupported;
    const double m[16] = {1, 0, 0, offset[0], 0, 1, 0, offset[1], 0, 0, 1, offset[2], 0, 0, 0, 1};
    compose(m);
    return eGeoSuccess;
}

int GeoConicSectionCurve::transform(const Numerix::Matrix3& matrix) {
    if (m_dimension != 2) return eGeoNotSupported;
    compose(matrix.data());
    return eGeoSuccess;
}

int GeoConicSectionCurve::transform(const Numerix::Matrix4& matrix) {
    if (m_dimension != 3) return eGeoNotSupported;
    compose(matrix.data());
    return eGeoSuccess;
}

bool GeoConicSectionCurve::getBoundaryBox(const Numerix::RangeT<double>&, double, Numerix::AABBT<double, 3>&) const {
    return false;
}

std::unique_ptr<GeoCurveI> GeoConicSectionCurve::clone() const {
    try {
        return std::make_unique<GeoConicSectionCurve>(*this);
    } catch (...) {
        return nullptr;
    }
}

int GeoConicSectionCurve::getForm() const { return m_form; }

} // namespace Vectora
