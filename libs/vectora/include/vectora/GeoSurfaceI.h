#pragma once

#include <memory>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>
#include <numerix/RangeT.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// A stand-alone surface: a surface function with a parameter box, transform
// and clone. Concrete surface interfaces add their own operations after clone.
class VECTORA_EXPORT GeoSurfaceI : public GeoSurfaceFunctionI {
public:
    ~GeoSurfaceI() override;

    // (umin, vmin) - (umax, vmax).
    virtual bool getParameterBox(Numerix::AABBT<double, 2>& box) const = 0;
    virtual bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const = 0;
    // 3D surfaces only (-100 otherwise).
    virtual int transform(const Numerix::Matrix4& matrix) = 0;
    // A new surface owned by the caller; null when allocation fails.
    virtual std::unique_ptr<GeoSurfaceI> clone() const = 0;
};

} // namespace Vectora
