#pragma once

#include <numerix/BVHTracerIT.h>
#include <facetta/FacettaExport.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;
class PolyHedronI;

// Tracer over the faces of a face tree.
class FACETTA_EXPORT BVHFaceTracerI : public virtual Numerix::BVHTracerIT<double, 3> {
public:
    virtual int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) = 0;
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    // userData is the pointer the caller passed to the face tree's search.
    virtual int traceItems(const std::vector<std::int32_t>& ids, void* userData) = 0;
};

// A face tracer that a composite tracer can run on the same leaf as others.
class FACETTA_EXPORT BVHCompositableFaceTracerI : public virtual BVHFaceTracerI {
public:
    virtual int setTarget(PolyHedronI* mesh, PointCloudI* cloud) = 0;
    // Resizes the flags to the number of ids; flag k is set when face k passes.
    virtual void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) = 0;
};

} // namespace Facetta
