#pragma once

#include <flexora/RBFI.h>

namespace Flexora {

// Generalised multiquadric (1 + eps^2 |x|^2)^beta.
class FLEXORA_EXPORT GeneralizedMultiQuadricRBF final : public RBFI {
public:
    // A new kernel owned by the caller; null when memory runs out.
    static RBFI* create(double beta, double epsilon);

    GeneralizedMultiQuadricRBF(double beta, double epsilon);
    ~GeneralizedMultiQuadricRBF() override;

    RBFI* clone() const override;
    double evalValue(const Point3& x) const override;
    double evalFirstDeriv(const Point3& x, const Point3& u) const override;
    double evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const override;
    double evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w) const override;
    double evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w,
                           const Point3& z) const override;

    double getEpsilon() const { return m_epsilon; }
    double getBeta() const { return m_beta; }

private:
    double m_epsilon;
    double m_epsilon2;
    double m_epsilon4;
    double m_epsilon6;
    double m_epsilon8;
    double m_beta;
    double m_beta1; // beta (beta - 1)
    double m_beta2; // beta (beta - 1) (beta - 2)
    double m_beta3; // beta (beta - 1) (beta - 2) (beta - 3)
};

} // namespace Flexora
