#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/AABBT.h>
#include <numerix/BVHCollideTracerIT.h>
#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>
#include <numerix/RangeT.h>

namespace Facetta {
class PolyHedronI;
}
namespace Vectora {
class GeoCurveFunctionI;
class GeoSurfaceFunctionI;
class GeoTessellatedBoundary;
} // namespace Vectora

namespace Arbex {

class TopologicalManagerI;
class TplCellI;
class TplDomainI;
class TplEdgeI;
class TplObjectI;
class TplShellI;

// One indexed face: its surface, parameter box and cached boundary
// polylines with the lists handed out beside them.
struct TplBVHFaceRecordS {
    int faceId = -1;
    const Vectora::GeoSurfaceFunctionI* surface = nullptr;
    Numerix::AABBT<double, 2> parameterBox;
    std::shared_ptr<Vectora::GeoTessellatedBoundary> boundary;
    std::vector<int> segmentEdges;      // per boundary segment, its boundary edge
    std::vector<int> loopOffsets;       // first segment of every loop, then the total
    std::vector<TplEdgeI*> uvEdges;     // per boundary edge, its use on this face
    std::vector<int> uvEdgeDirections;  // per boundary edge, the use's sense
    std::vector<TplEdgeI*> edges;       // per boundary edge, the loop's edge
    std::vector<int> edgeDirections;
    int side = 0;                       // 1: reversed
};

// One indexed tessellated surface.
struct TplBVHSurfaceRecordS {
    int surfaceId = -1;
    const Facetta::PolyHedronI* mesh = nullptr;
};

// Triangles of face tessellations (kind 0, first) and of tessellated
// surfaces (kind 1) with shared points.
struct TplBVHTrianglesS {
    std::vector<Numerix::PolygonT<int, 3>> triangles;
    std::vector<std::uint8_t> kinds;
    std::vector<std::int64_t> owners;                // into faceRecords or surfaceRecords
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<Numerix::PointT<double, 2>> uvPoints; // for the face points only
    std::int64_t firstSurfaceTriangle = -1;
    std::vector<int> surfaceFaceIds;                 // per kind-1 triangle, its mesh face
    std::vector<TplBVHFaceRecordS> faceRecords;
    std::vector<TplBVHSurfaceRecordS> surfaceRecords;
};

// One indexed edge; for a bundled edge the curve is a uv curve on the surface.
struct TplBVHEdgeRecordS {
    int edgeId = -1;
    const Vectora::GeoCurveFunctionI* curve = nullptr;
    const Vectora::GeoSurfaceFunctionI* surface = nullptr;
    Numerix::RangeT<double> range;
};

// Edge polylines with one curve parameter per point.
struct TplBVHSegmentsS {
    std::vector<Numerix::SegmentIndexPair> segments;
    std::vector<std::int64_t> owners; // into edgeRecords
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<double> parameters;
    std::vector<TplBVHEdgeRecordS> edgeRecords;
};

using TplBVHTriangleTree = Numerix::BVHPolygonTreeT<double, 3>;
using TplBVHSegmentTree = Numerix::BVHSegmentTreeT<double, 3>;

struct TplBVHTreesS {
    const TplBVHTrianglesS* triangleData = nullptr;
    const TplBVHTriangleTree* triangleTree = nullptr;
    const TplBVHSegmentsS* segmentData = nullptr;
    const TplBVHSegmentTree* segmentTree = nullptr;
};

// A tracer over both trees of an object: the triangle and segment walks
// framed by beginTrace and endTrace.
class ARBEX_EXPORT TplBVHObjectTracerI : public Numerix::BVHPolygonTracerIT<double, 3, 3>,
                                         public Numerix::BVHSegmentTracerIT<double, 3> {
public:
    ~TplBVHObjectTracerI() override = default;
    virtual int beginTrace(double tolerance, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                           const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                           TopologicalManagerI& manager) = 0;
    virtual int endTrace(double tolerance, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                         const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                         TopologicalManagerI& manager) = 0;
};

// A tracer over the trees of two objects at once: triangle leaf pairs, and
// segment leaf pairs through collideSegmentLeaves.
class ARBEX_EXPORT TplBVHPairTracerI : public Numerix::BVHCollidePolygonTracerIT<double, 3, 3> {
public:
    ~TplBVHPairTracerI() override = default;
    virtual int beginPair(double tolerance, const TplBVHTreesS& own, const TplBVHTreesS& other,
                          TopologicalManagerI& manager) = 0;
    virtual int endPair(double tolerance, const TplBVHTreesS& own, const TplBVHTreesS& other,
                        TopologicalManagerI& manager) = 0;
    virtual int collideSegmentLeaves(const Numerix::AABBT<double, 3>& firstBox,
                                     const std::vector<std::int32_t>& firstIds,
                                     const Numerix::AABBT<double, 3>& secondBox,
                                     const std::vector<std::int32_t>& secondIds) = 0;
};

// Faces, tessellated surfaces and edges of one manager in a triangle tree
// and a segment tree: add ids, update, then trace any number of times.
class ARBEX_EXPORT TplBVHObjectI {
public:
    virtual ~TplBVHObjectI() = default;
    virtual bool add(const TplShellI& shell) = 0;
    virtual bool add(const TplCellI& cell) = 0;
    virtual bool add(const TplDomainI& domain) = 0;
    virtual bool add(const std::vector<int>& ids) = 0;
    virtual bool add(const std::vector<TplObjectI*>& objects) = 0;
    virtual bool add(const std::unordered_set<int>& ids) = 0;
    virtual void clear() = 0;
    virtual ETplReturn update() = 0;
    virtual bool needsUpdate() const = 0;
    virtual ETplReturn trace(TplBVHPairTracerI& tracer, const TplBVHObjectI& other) = 0;
    virtual ETplReturn trace(TplBVHObjectTracerI& tracer) = 0;
    virtual void getTrees(TplBVHTreesS& trees) const = 0;
    virtual ETplReturn getBoundingBox(Numerix::AABBT<double, 3>& box) const = 0;
};

} // namespace Arbex
