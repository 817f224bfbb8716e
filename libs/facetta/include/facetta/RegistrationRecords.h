#pragma once

#include <facetta/NearestResultS.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class BVHFaceI;
class BVHNearestTracerI;
class BVHPointI;
class PointCloudI;
class PolyHedronI;

// Records shared by the rigid registration code: the pairs it finds, the
// targets it searches and the search tools it runs them with.
namespace Registration {

// One source-target pair. Value-initialised it is all zero and not valid; the
// other fields mean something only when isValid is set.
struct CorrespondS {
    bool isValid = false;
    // Index of the source sample; only the registrator's index search writes it.
    std::int32_t sampleIndex = 0;
    // Points into the caller's source list (not a copy), so a pair sees the
    // point after the caller moves the list in place.
    const Numerix::PointT<double, 3>* sourcePoint = nullptr;
    Numerix::PointT<double, 3> targetPoint;
    // Zero when the target carries no normal there.
    Numerix::PointT<double, 3> targetNormal;
};

// A mesh target. faceNormals needs an entry for every face id of the mesh:
// every tree search reads it.
struct TargetPolyHedronInfoS {
    const PolyHedronI* polyHedron = nullptr;
    BVHFaceI* faceTree = nullptr;
    std::vector<Numerix::PointT<double, 3>> faceNormals;
};

// A point-cloud target; pointNormals may be shorter than the cloud (points
// beyond it have no normal).
struct TargetPointCloudInfoS {
    const PointCloudI* pointCloud = nullptr;
    BVHPointI* pointTree = nullptr;
    std::vector<Numerix::PointT<double, 3>> pointNormals;
};

// One search tool: a nearest tracer whose result container is the tool's own
// hit vector. The caller makes the tracers, owns the tools and deletes the
// tracers; one tool serves one worker.
struct BVHNearestTraceToolS {
    std::vector<NearestResultS> hits;
    BVHNearestTracerI* tracer = nullptr;
};

} // namespace Registration
} // namespace Facetta
