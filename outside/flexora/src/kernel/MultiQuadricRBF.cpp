#include <flexora/MultiQuadricRBF.h>

#include "RadialDerivatives.h"

#include <cmath>
#include <new>

namespace Flexora {

namespace RD = RadialDerivatives;

RBFI* MultiQuadricRBF::create(double epsilon)
{
    return new (std::nothrow) MultiQuadricRBF(epsilon);
}

MultiQuadricRBF::MultiQuadricRBF(double epsilon) : m_epsilon2(epsilon * epsilon), m_epsilon(epsilon) {}

MultiQuadricRBF::~MultiQuadricRBF() = default;

RBFI* MultiQuadricRBF::clone() const
{
    return create(m_epsilon);
}

double MultiQuadricRBF::evalValue(const Point3& x) const
{
    return std::sqrt(1.0 + m_epsilon2 * x.squaredLength());
}

double MultiQuadricRBF::evalFirstDeriv(const Point3& x, const Point3& u) const
{
    const double r = std::sqrt(1.0 + m_epsilon2 * x.squaredLength());
    return RD::first(m_epsilon2 / (2.0 * r), x, u);
}

double MultiQuadricRBF::evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength(), r = std::sqrt(t);
    const double e4 = m_epsilon2 * m_epsilon2;
    return RD::second(m_epsilon2 / (2.0 * r), -e4 / (4.0 * t * r), x, u, v);
}

double MultiQuadricRBF::evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength(), r = std::sqrt(t);
    const double e4 = m_epsilon2 * m_epsilon2, e6 = e4 * m_epsilon2;
    return RD::third(-e4 / (4.0 * t * r), 3.0 * e6 / (8.0 * t * t * r), x, u, v, w);
}

double MultiQuadricRBF::evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w,
                                        const Point3& z) const
{
    const double t = 1.0 + m_epsilon2 * x.squaredLength(), r = std::sqrt(t);
    const double e4 = m_epsilon2 * m_epsilon2, e6 = e4 * m_epsilon2, e8 = e4 * e4;
    return RD::fourth(-e4 / (4.0 * t * r), 3.0 * e6 / (8.0 * t * t * r), -15.0 * e8 / (16.0 * t * t * t * r), x, u,
                      v, w, z);
}

} // namespace Flexora
