#pragma once

#include <memory>

#include <vectora/GeoCurveI.h>

namespace Vectora {

// A curve whose shape follows topological entities (a bundle's
// representative relation, a chain's pieces): it is not moved, bounded or
// copied on its own; those calls give -100, false and null.
class GeoDependentCurve : public GeoCurveI {
public:
    int translate(const double*) override { return -100; }
    int translate(const Numerix::PointT<double, 3>&) override { return -100; }
    int transform(const Numerix::Matrix3&) override { return -100; }
    int transform(const Numerix::Matrix4&) override { return -100; }
    bool getBoundaryBox(const Numerix::RangeT<double>&, double, Numerix::AABBT<double, 3>&) const override {
        return false;
    }
    std::unique_ptr<GeoCurveI> clone() const override { return nullptr; }
};

} // namespace Vectora
