#pragma once

#include <numerix/PointT.h>
#include <vectora/VectoraExport.h>

namespace Flexora {

// A deformation field F, a map of 3D space into itself. Every operation answers
// false where the field cannot evaluate; input and output may share storage.
// The deformed curve and surface functions hold a pointer to a field they do
// not own. Exported so that its type information is shared across libraries.
class VECTORA_EXPORT VolumeFunctionI {
public:
    virtual ~VolumeFunctionI() = default;

    // F(p).
    virtual bool evalPoint(const double* p, double* out) const = 0;
    virtual bool evalPoint(const Numerix::PointT<double, 3>& p, Numerix::PointT<double, 3>& out) const = 0;

    // First derivative of F at p along w: J(p) w.
    virtual bool evalDeriv1(const double* p, const double* w, double* out) const = 0;
    virtual bool evalDeriv1(const Numerix::PointT<double, 3>& p, const Numerix::PointT<double, 3>& w,
                            Numerix::PointT<double, 3>& out) const = 0;

    // Second derivative of F at p along w1 and w2: H(p)[w1, w2].
    virtual bool evalDeriv2(const double* p, const double* w1, const double* w2, double* out) const = 0;
    virtual bool evalDeriv2(const Numerix::PointT<double, 3>& p, const Numerix::PointT<double, 3>& w1,
                            const Numerix::PointT<double, 3>& w2, Numerix::PointT<double, 3>& out) const = 0;
};

} // namespace Flexora
