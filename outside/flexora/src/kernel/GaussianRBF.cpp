#include <flexora/GaussianRBF.h>

#include "RadialDerivatives.h"

#include <cmath>
#include <new>

namespace Flexora {

namespace RD = RadialDerivatives;

RBFI* GaussianRBF::create(double epsilon)
{
    return new (std::nothrow) GaussianRBF(epsilon);
}

GaussianRBF::GaussianRBF(double epsilon) : m_epsilon2(epsilon * epsilon), m_epsilon(epsilon) {}

GaussianRBF::~GaussianRBF() = default;

RBFI* GaussianRBF::clone() const
{
    return create(m_epsilon);
}

double GaussianRBF::evalValue(const Point3& x) const
{
    return std::exp(-m_epsilon2 * x.squaredLength());
}

double GaussianRBF::evalFirstDeriv(const Point3& x, const Point3& u) const
{
    const double g = evalValue(x);
    return RD::first(-m_epsilon2 * g, x, u);
}

double GaussianRBF::evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const
{
    const double g = evalValue(x);
    return RD::second(-m_epsilon2 * g, m_epsilon2 * m_epsilon2 * g, x, u, v);
}

double GaussianRBF::evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w) const
{
    const double g = evalValue(x), e4 = m_epsilon2 * m_epsilon2;
    return RD::third(e4 * g, -e4 * m_epsilon2 * g, x, u, v, w);
}

double GaussianRBF::evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w,
                                    const Point3& z) const
{
    const double g = evalValue(x), e4 = m_epsilon2 * m_epsilon2;
    return RD::fourth(e4 * g, -e4 * m_epsilon2 * g, e4 * e4 * g, x, u, v, w, z);
}

} // namespace Flexora
