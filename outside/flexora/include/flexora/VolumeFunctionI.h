#pragma once

#include <flexora/FlexoraExport.h>

#include <numerix/PointT.h>

namespace Flexora {

// A space deformation: maps every point of 3D space to a point (or a point
// plus displacement) with directional derivatives. The receiver of a solved
// function owns it and deletes it through this interface. Both overloads of
// each operation behave identically. Defined in this header alone, so that the
// curve and surface library can hold deformation fields without linking the
// solvers.
class FLEXORA_EXPORT VolumeFunctionI {
public:
    virtual ~VolumeFunctionI() = default;

    // The field's value at x; false when the function cannot evaluate.
    virtual bool evalPoint(const Numerix::PointT<double, 3>& x, Numerix::PointT<double, 3>& out) const = 0;
    virtual bool evalPoint(const double x[3], double out[3]) const = 0;

    virtual bool canEvalDeriv1() const = 0;
    virtual bool canEvalDeriv2() const = 0;

    // The field's Jacobian at x applied to d.
    virtual bool evalDeriv1(const Numerix::PointT<double, 3>& x, const Numerix::PointT<double, 3>& d,
                            Numerix::PointT<double, 3>& out) const = 0;
    virtual bool evalDeriv1(const double x[3], const double d[3], double out[3]) const = 0;

    // The second directional derivative along d1 and d2; false (out
    // untouched) when the function has none.
    virtual bool evalDeriv2(const Numerix::PointT<double, 3>& x, const Numerix::PointT<double, 3>& d1,
                            const Numerix::PointT<double, 3>& d2, Numerix::PointT<double, 3>& out) const = 0;
    virtual bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const = 0;

    // True when the coefficients the function checks are all finite.
    virtual bool isValid() const = 0;
};

} // namespace Flexora
