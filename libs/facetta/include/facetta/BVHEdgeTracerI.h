#pragma once

#include <numerix/BVHTracerIT.h>
#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Tracer over the edges of an edge tree; item ids are indices into the edge list.
class FACETTA_EXPORT BVHEdgeTracerI : public virtual Numerix::BVHTracerIT<double, 3> {
public:
    virtual int initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) = 0;
    virtual int traceAll(const std::vector<std::int32_t>& ids) = 0;
    virtual int traceItems(const std::vector<std::int32_t>& ids) = 0;
};

} // namespace Facetta
