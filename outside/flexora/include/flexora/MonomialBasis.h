#pragma once

#include <flexora/FlexoraExport.h>

#include <numerix/PointT.h>

#include <array>
#include <vector>

namespace Flexora {

// The monomials x^a y^b z^c of total degree below an order k (0 to 3), listed
// with a outermost, then b, then c, each counting up from 0: for k = 2 the
// order is 1, z, y, x.
class FLEXORA_EXPORT MonomialBasis {
public:
    using Point3 = Numerix::PointT<double, 3>;

    explicit MonomialBasis(int order);
    ~MonomialBasis();

    int getOrder() const { return m_order; }
    int getMonomialCount() const { return m_monomialCount; }
    const std::array<int, 3>& getExponents(int t) const { return m_exponents[t]; }

    double evalValue(int t, const Point3& x) const;
    // Directional derivatives of monomial t at x.
    double evalFirstDeriv(int t, const Point3& x, const Point3& d1) const;
    double evalSecondDeriv(int t, const Point3& x, const Point3& d1, const Point3& d2) const;

private:
    int m_order;
    int m_monomialCount;
    std::vector<std::array<int, 3>> m_exponents;
};

} // namespace Flexora
