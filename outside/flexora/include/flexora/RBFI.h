#pragma once

#include <flexora/FlexoraExport.h>

#include <numerix/PointT.h>

namespace Flexora {

// A radial kernel g(|x|^2) of the offset x = evaluation point minus centre.
// The directional derivatives are taken with respect to the centre, so the
// odd orders are minus those with respect to the evaluation point. Kernels
// are immutable once made; the caller of create or clone owns the result.
class FLEXORA_EXPORT RBFI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~RBFI();

    // A new kernel of the same class and parameters; null when memory runs out.
    virtual RBFI* clone() const = 0;
    virtual double evalValue(const Point3& x) const = 0;
    virtual double evalFirstDeriv(const Point3& x, const Point3& u) const = 0;
    virtual double evalSecondDeriv(const Point3& x, const Point3& u, const Point3& v) const = 0;
    virtual double evalThirdDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w) const = 0;
    virtual double evalFourthDeriv(const Point3& x, const Point3& u, const Point3& v, const Point3& w,
                                   const Point3& z) const = 0;
};

} // namespace Flexora
