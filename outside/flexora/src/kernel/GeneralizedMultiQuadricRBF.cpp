#include <flexora/GeneralizedMultiQuadricRBF.h>

#include "RadialDerivatives.h"

#include <cmath>
#include <new>

namespace Flexora {

namespace RD = RadialDerivatives;

RBFI* GeneralizedMultiQuadricRBF::create(double beta, double epsilon)
{
    return new (std::nothrow) GeneralizedMultiQuadricRBF(beta, epsilon);
}

GeneralizedMultiQuadricRBF::GeneralizedMultiQuadricRBF(double beta, double epsilon)
    : m_epsilon(epsilon), m_epsilon2(epsilon * epsilon), m_epsilon4(m_epsilon2 * m_epsilon2),
      m_epsilon6(m_epsilon4 * m_epsilon2), m_epsilon8(m_epsilon4 * m_epsilon4), m_beta(beta),
      m_beta1(beta * (beta - 1.0)), m_beta2(m_beta1 * (beta - 2.0)), m_beta3(m_beta2 * (beta - 3.0))
{
}

GeneralizedMultiQuadricRBF::~GeneralizedMultiQuadricRBF() = default;

RBFI* GeneralizedMultiQuadricRBF::clone() const
{
    return create(m_beta, m_epsilon);
}

double GeneralizedMultiQuadricRBF::evalValue(const Point3& x) const
{
    return std::pow(1.0 + m_epsilon2 * x.squaredLength(), m_beta);
}

double GeneralizedMultiQuadricRBF::evalFirstDeriv(const Point3& x, const Point3& u) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength();
    return RD::first(m_beta * m_epsilon2 * std::pow(t, m_beta - 1.0), x, u);
}

double GeneralizedMultiQuadricRBF::evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength();
    const double p1 = std::pow(t, m_beta - 1.0), p2 = p1 / t;
    return RD::second(m_beta * m_epsilon2 * p1, m_beta1 * m_epsilon4 * p2, x, u, v);
}

double GeneralizedMultiQuadricRBF::evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v,
                                                  const Point3& w) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength();
    const double p2 = std::pow(t, m_beta - 2.0), p3 = p2 / t;
    return RD::third(m_beta1 * m_epsilon4 * p2, m_beta2 * m_epsilon6 * p3, x, u, v, w);
}

double GeneralizedMultiQuadricRBF::evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v,
                                                   const Point3& w, const Point3& z) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength();
    const double p2 = std::pow(t, m_beta - 2.0), p3 = p2 / t, p4 = p3 / t;
    return RD::fourth(m_beta1 * m_epsilon4 * p2, m_beta2 * m_epsilon6 * p3, m_beta3 * m_epsilon8 * p4, x, u, v, w,
                      z);
}

} // namespace Flexora
