#pragma once

#include <numerix/BVHTracerIT.h>
#include <facetta/FacettaExport.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Tracer over the points of a point tree.
class FACETTA_EXPORT BVHPointTracerI : public virtual Numerix::BVHTracerIT<double, 3> {
public:
    // Called once per search with the tree's cloud and its first point id;
    // a non-zero result ends the search with that value.
    virtual int initTrace(PointCloudI* cloud, std::int32_t seedId) = 0;
    // Every point of the leaf is taken (after checkBox answered 2 above it).
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    // The points of the leaf are tested one by one.
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

// A point tracer that a composite tracer can run on the same leaf as others.
class FACETTA_EXPORT BVHCompositablePointTracerI : public virtual BVHPointTracerI {
public:
    virtual int setTarget(PointCloudI* cloud) = 0;
    // Resizes the flags to the number of ids; flag k is set when item k passes.
    virtual void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) = 0;
};

} // namespace Facetta
