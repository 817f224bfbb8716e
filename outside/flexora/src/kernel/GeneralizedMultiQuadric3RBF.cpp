#include <flexora/GeneralizedMultiQuadric3RBF.h>

#include "RadialDerivatives.h"

#include <cmath>
#include <new>

namespace Flexora {

namespace RD = RadialDerivatives;

RBFI* GeneralizedMultiQuadric3RBF::create(double epsilon)
{
    return new (std::nothrow) GeneralizedMultiQuadric3RBF(epsilon);
}

GeneralizedMultiQuadric3RBF::GeneralizedMultiQuadric3RBF(double epsilon)
    : m_epsilon(epsilon), m_epsilon2(epsilon * epsilon), m_epsilon4(m_epsilon2 * m_epsilon2),
      m_epsilon6(m_epsilon4 * m_epsilon2), m_epsilon8(m_epsilon4 * m_epsilon4)
{
}

GeneralizedMultiQuadric3RBF::~GeneralizedMultiQuadric3RBF() = default;

RBFI* GeneralizedMultiQuadric3RBF::clone() const
{
    return create(m_epsilon);
}

double GeneralizedMultiQuadric3RBF::evalValue(const Point3& x) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength();
    return t * std::sqrt(t);
}

double GeneralizedMultiQuadric3RBF::evalFirstDeriv(const Point3& x, const Point3& u) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength();
    return RD::first(1.5 * m_epsilon2 * std::sqrt(t), x, u);
}

double GeneralizedMultiQuadric3RBF::evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength(), r = std::sqrt(t);
    return RD::second(1.5 * m_epsilon2 * r, 0.75 * m_epsilon4 / r, x, u, v);
}

double GeneralizedMultiQuadric3RBF::evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v,
                                                   const Point3& w) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength(), r = std::sqrt(t);
    return RD::third(0.75 * m_epsilon4 / r, -0.375 * m_epsilon6 / (t * r), x, u, v, w);
}

double GeneralizedMultiQuadric3RBF::evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v,
                                                    const Point3& w, const Point3& z) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength(), r = std::sqrt(t);
    return RD::fourth(0.75 * m_epsilon4 / r, -0.375 * m_epsilon6 / (t * r), 0.5625 * m_epsilon8 / (t * t * r), x, u,
                      v, w, z);
}

} // namespace Flexora
