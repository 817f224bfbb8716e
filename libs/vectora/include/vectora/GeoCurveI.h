#pragma once

#include <memory>

#include <numerix/AABBT.h>
#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// A stand-alone curve: a curve function with a parameter range, translate,
// transform, bounding box and clone. Concrete curve interfaces add their own
// operations after clone.
class VECTORA_EXPORT GeoCurveI : public GeoCurveFunctionI {
public:
    ~GeoCurveI() override;

    virtual bool getParameterRange(Numerix::RangeT<double>& range) const = 0;

    // Adds two components to x and y of the curve's location.
    virtual int translate(const double* offset) = 0;
    // 3D curves only.
    virtual int translate(const Numerix::PointT<double, 3>& offset) = 0;

    // 2D curves only.
    virtual int transform(const Numerix::Matrix3& matrix) = 0;
    // 3D curves only.
    virtual int transform(const Numerix::Matrix4& matrix) = 0;

    // Box of the curve over the range; the second argument is not read by any
    // implementation. False where the class does not support boxes.
    virtual bool getBoundaryBox(const Numerix::RangeT<double>& range, double unused,
                                Numerix::AABBT<double, 3>& box) const = 0;

    // A new curve equal in every field, owned by the caller; null when
    // allocation fails.
    virtual std::unique_ptr<GeoCurveI> clone() const = 0;
};

} // namespace Vectora
