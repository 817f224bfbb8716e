#include <flexora/MonomialBasis.h>

namespace Flexora {

namespace {

// x^e, with x^0 = 1 (also for x = 0) and 0 for a negative exponent, which
// drops the terms of a derivative whose exponent was too small.
double power(double x, int e)
{
    if (e < 0) return 0.0;
    double r = 1.0;
    for (int i = 0; i < e; ++i) r *= x;
    return r;
}

// The partial derivative of x^a y^b z^c of orders (da, db, dc).
double partial(const std::array<int, 3>& e, const Numerix::PointT<double, 3>& x, const std::array<int, 3>& d)
{
    double r = 1.0;
    for (int k = 0; k < 3; ++k) {
        double factor = 1.0;
        for (int i = 0; i < d[k]; ++i) factor *= e[k] - i;
        if (factor == 0.0) return 0.0;
        r *= factor * power(x[k], e[k] - d[k]);
    }
    return r;
}

} // namespace

MonomialBasis::MonomialBasis(int order) : m_order(order), m_monomialCount((order + 2) * (order + 1) * order / 6)
{
    m_exponents.reserve(static_cast<std::size_t>(m_monomialCount > 0 ? m_monomialCount : 0));
    for (int a = 0; a < order; ++a)
        for (int b = 0; b < order - a; ++b)
            for (int c = 0; c < order - a - b; ++c) m_exponents.push_back({a, b, c});
}

MonomialBasis::~MonomialBasis() = default;

double MonomialBasis::evalValue(int t, const Point3& x) const
{
    return partial(m_exponents[t], x, {0, 0, 0});
}

double MonomialBasis::evalFirstDeriv(int t, const Point3& x, const Point3& d1) const
{
    const auto& e = m_exponents[t];
    return partial(e, x, {1, 0, 0}) * d1[0] + partial(e, x, {0, 1, 0}) * d1[1] + partial(e, x, {0, 0, 1}) * d1[2];
}

double MonomialBasis::evalSecondDeriv(int t, const Point3& x, const Point3& d1, const Point3& d2) const
{
    const auto& e = m_exponents[t];
    double r = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            std::array<int, 3> d{0, 0, 0};
            ++d[i];
            ++d[j];
            r += d1[i] * partial(e, x, d) * d2[j];
        }
    return r;
}

} // namespace Flexora
