#pragma once

#include <flexora/RBFI.h>

namespace Flexora {

// Multiquadric with exponent 3/2: (1 + eps^2 |x|^2)^1.5.
class FLEXORA_EXPORT GeneralizedMultiQuadric3RBF final : public RBFI {
public:
    // A new kernel owned by the caller; null when memory runs out.
    static RBFI* create(double epsilon);

    explicit GeneralizedMultiQuadric3RBF(double epsilon);
    ~GeneralizedMultiQuadric3RBF() override;

    RBFI* clone() const override;
    double evalValue(const Point3& x) const override;
    double evalFirstDeriv(const Point3& x, const Point3& u) const override;
    double evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const override;
    double evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w) const override;
    double evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w,
                           const Point3& z) const override;

    double getEpsilon() const { return m_epsilon; }

private:
    double m_epsilon;
    double m_epsilon2;
    double m_epsilon4;
    double m_epsilon6;
    double m_epsilon8;
};

} // namespace Flexora
