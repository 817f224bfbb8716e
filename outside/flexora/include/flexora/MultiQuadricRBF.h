#pragma once

#include <flexora/RBFI.h>

namespace Flexora {

// Multiquadric sqrt(1 + eps^2 |x|^2).
class FLEXORA_EXPORT MultiQuadricRBF final : public RBFI {
public:
    // A new kernel owned by the caller; null when memory runs out.
    static RBFI* create(double epsilon);

    explicit MultiQuadricRBF(double epsilon);
    ~MultiQuadricRBF() override;

    RBFI* clone() const override;
    double evalValue(const Point3& x) const override;
    double evalFirstDeriv(const Point3& x, const Point3& u) const override;
    double evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const override;
    double evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w) const override;
    double evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w,
                           const Point3& z) const override;

    double getEpsilon() const { return m_epsilon; }

private:
    double m_epsilon2;
    double m_epsilon;
};

} // namespace Flexora
