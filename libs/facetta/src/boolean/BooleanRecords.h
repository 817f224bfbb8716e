#pragma once

// Working records of the graph boolean: per input mesh an overlay of new
// vertices and rewritten or new faces beside the untouched mesh, and a table
// of its edges and intersection segments with two side tables.

#include <facetta/FacettaExport.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/PointT.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Facetta {

class PolyHedronI;
class ParameterizedPolyHedronI;

// 64-bit FNV-1a over the four bytes of a 32-bit id, low byte first.
struct FaceIdHash {
    std::size_t operator()(std::int32_t id) const noexcept {
        std::uint64_t h = 14695981039346656037ull;
        auto bits = static_cast<std::uint32_t>(id);
        for (int i = 0; i < 4; ++i) {
            h ^= bits & 0xffu;
            h *= 1099511628211ull;
            bits >>= 8;
        }
        return static_cast<std::size_t>(h);
    }
};

// New vertices and faces of one mesh, kept apart from the mesh until written.
// Ids below the counts read at binding are the mesh's; ids from them up are
// appended ones.
struct FACETTA_EXPORT PolyOverlayS {
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;

    PolyHedronI* mesh = nullptr;                     // not owned
    ParameterizedPolyHedronI* parameterized = nullptr; // not owned; the mesh when it has UVs
    PolyHedronI* uvMesh = nullptr;                   // not owned
    std::int32_t pointCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t uvPointCount = 0;
    std::int32_t uvFaceCount = 0;
    std::vector<Point3> appendedVertices;
    std::vector<int> appendedVertexTags;
    std::vector<Point2> appendedUVPoints;
    std::vector<PolygonFaceS> appendedFaces;
    std::vector<std::int32_t> appendedFaceOrigins;
    std::unordered_map<std::int32_t, std::size_t, FaceIdHash> replacedFaceIndex;
    std::vector<PolygonFaceS> replacedFaces;
    std::vector<PolygonFaceS> appendedUVFaces;
    std::vector<std::int32_t> appendedUVFaceOwners;  // the 3D face of each appended UV face
    std::unordered_map<std::int32_t, std::size_t, FaceIdHash> replacedUVFaceIndex;
    std::vector<PolygonFaceS> replacedUVFaces;

    PolyOverlayS() = default;
    // Binds the mesh (and its UV mesh when it is parameterised) and reads the counts.
    explicit PolyOverlayS(PolyHedronI* boundMesh);

    PolygonFaceS getFace(std::int32_t faceId) const;
    PolygonFaceS getUVFace(std::int32_t uvFaceId) const;
    // The mesh's status for a mesh vertex, 0 for an appended one.
    int getPoint(std::int32_t vertexId, Point3& point) const;
    int getUVPoint(std::int32_t uvVertexId, Point2& point) const;
    int appendVertex(const Point3& point, std::int32_t& newId);
    int appendUVPoint(const Point2& point, std::int32_t& newId);
    int appendFace(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t& newId, std::int32_t origin);
    int replaceFace(std::int32_t faceId, std::int32_t a, std::int32_t b, std::int32_t c);
    int appendUVFace(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t faceId);
    int replaceUVFace(std::int32_t uvFaceId, std::int32_t a, std::int32_t b, std::int32_t c);
    std::int32_t getNumberOfFaces() const;
    // -1 when no parameterised mesh is bound.
    std::int32_t getUVFaceId(std::int32_t faceId) const;

    // Binds another mesh with the same slot counts (a copy of the bound one);
    // false, nothing changed, when the counts differ.
    bool rebind(PolyHedronI* other);
    // The effective face ids of the mesh in the mesh's order, then the
    // appended faces. 0, or -9 when the mesh cannot list its faces.
    int getAllFaceIds(std::vector<std::int32_t>& faceIds) const;

    // Writes the appended vertices, replaced and appended faces (and their
    // UV counterparts) into the bound mesh; faceIdMap receives the overlay
    // face ids that the mesh gave other ids. 0 or -9.
    int commit(std::unordered_map<std::int32_t, std::int32_t>& faceIdMap);

private:
    void bind(PolyHedronI* boundMesh);
};

// Unordered vertex pair, smaller id first.
struct SegmentKeyHash {
    std::size_t operator()(const std::pair<std::int32_t, std::int32_t>& key) const noexcept {
        const std::uint64_t h = (5381ull + static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first))) * 5381ull +
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.second));
        return static_cast<std::size_t>(h);
    }
};

// Mesh edges (flag 0) and intersection segments (flag bit 4) of one mesh.
// Indices are stable: a removed segment keeps its index, invalid.
struct FACETTA_EXPORT SegmentTableS {
    static constexpr int kIntersectionFlag = 4;

    std::vector<std::pair<std::int32_t, std::int32_t>> segments;
    std::vector<int> flags;
    std::vector<bool> valid;
    std::unordered_map<std::pair<std::int32_t, std::int32_t>, std::int32_t, SegmentKeyHash> keyMap;

    static std::pair<std::int32_t, std::int32_t> key(std::int32_t a, std::int32_t b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    std::int32_t getNumberOfSegments() const { return static_cast<std::int32_t>(segments.size()); }
    // The index of the segment joining a and b; appended as (a, b) with the
    // flag word when there is none (an existing segment keeps its flags).
    std::int32_t findOrAddSegment(std::int32_t a, std::int32_t b, int flag);
    // Appends without entering the key (the caller has entered it).
    std::int32_t appendSegment(std::int32_t a, std::int32_t b, int flag);
    // False when the pair is not a valid segment.
    bool removeSegment(std::int32_t a, std::int32_t b);
    // -1 when the pair is not a valid segment.
    std::int32_t findSegment(std::int32_t a, std::int32_t b) const;
};

// A vertex on a segment and its parameter (0 at the first vertex, 1 at the second).
struct SegmentPointS {
    std::int32_t vertexId = -1;
    double parameter = 0.0;
};

// The points on each segment.
struct FACETTA_EXPORT SegmentPointTableS {
    std::vector<std::int32_t> index; // segment -> list position, -1 none
    std::vector<std::vector<SegmentPointS>> lists;

    // The segment's list, made empty on first use.
    std::vector<SegmentPointS>& getList(std::int32_t segment);
    bool hasList(std::int32_t segment) const {
        return segment >= 0 && static_cast<std::size_t>(segment) < index.size() && index[static_cast<std::size_t>(segment)] >= 0;
    }
    // Null when the segment has no list.
    const std::vector<SegmentPointS>* findList(std::int32_t segment) const {
        return hasList(segment) ? &lists[static_cast<std::size_t>(index[static_cast<std::size_t>(segment)])] : nullptr;
    }
};

// The intersection segments lying in each face.
struct FACETTA_EXPORT FaceSegmentTableS {
    using SegmentSet = std::unordered_set<std::int32_t, FaceIdHash>;

    std::vector<std::int32_t> index; // face -> record position, -1 none
    std::vector<SegmentSet> records;

    // The face's set, made empty on first use; throws std::out_of_range for a negative face id.
    SegmentSet& getRecord(std::int32_t face);
    // Null when the face has no record.
    const SegmentSet* findRecord(std::int32_t face) const {
        return face >= 0 && static_cast<std::size_t>(face) < index.size() && index[static_cast<std::size_t>(face)] >= 0
                   ? &records[static_cast<std::size_t>(index[static_cast<std::size_t>(face)])]
                   : nullptr;
    }
};

// Three segment indices per face slot: entry k is the edge from corner k to
// corner k + 1 (corner 2 to corner 0 for k = 2); 0 for a slot not in use.
using FaceEdgeIds = std::vector<std::array<std::int32_t, 3>>;

// The vertices appended inside each face.
struct FACETTA_EXPORT FacePointTableS {
    std::vector<std::int32_t> index; // face -> list position, -1 none
    std::vector<std::vector<std::int32_t>> lists;

    // The face's list, made empty on first use; throws std::out_of_range for a negative face id.
    std::vector<std::int32_t>& getOrAddList(std::int32_t face);
    // Null when the face has no list.
    const std::vector<std::int32_t>* findList(std::int32_t face) const {
        return face >= 0 && static_cast<std::size_t>(face) < index.size() && index[static_cast<std::size_t>(face)] >= 0
                   ? &lists[static_cast<std::size_t>(index[static_cast<std::size_t>(face)])]
                   : nullptr;
    }
};

// Corner sides counted for one region and whether the result keeps it.
struct PolyBooleanRegionS {
    std::uint64_t insideCount = 0;
    std::uint64_t outsideCount = 0;
    bool keep = false;
};

// The regions of one mesh: faces connected across edges that are not
// intersection segments.
struct MeshRegionsS {
    std::vector<std::vector<std::int32_t>> regions;     // face ids in the order reached
    std::vector<PolyBooleanRegionS> states;             // one per region
    std::vector<std::int32_t> faceRegion;               // per overlay face id, -1 or its region
    std::vector<std::vector<std::int32_t>> incidence;   // per segment, the faces around it
};

} // namespace Facetta
