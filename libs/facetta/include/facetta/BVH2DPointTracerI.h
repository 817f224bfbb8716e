#pragma once

#include <numerix/BVHTracerIT.h>
#include <facetta/FacettaExport.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Tracer over the points of a 2D point tree (x and y of the cloud's points).
class FACETTA_EXPORT BVH2DPointTracerI : public virtual Numerix::BVHTracerIT<double, 2> {
public:
    virtual int initTrace(PointCloudI* cloud, std::int32_t seedId) = 0;
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Facetta
