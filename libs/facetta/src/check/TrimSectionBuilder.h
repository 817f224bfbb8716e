#pragma once

#include <facetta/PointOnFaceS.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Collects the straight crossing pieces of mesh triangles with cutting
// triangles and turns them into cross sections: duplicates dropped per
// (mesh face, cutting triangle), pieces joined end to end, and sections kept
// only when closed or running from mesh boundary to mesh boundary.
// tolerance is the caller's model tolerance: pieces shorter than
// tolerance / 128 do not count; points closer than tolerance / 32 are one.
class TrimSectionBuilder {
public:
    using Section = std::vector<PointOnFaceS>;

    explicit TrimSectionBuilder(double tolerance);

    // Whether two triangles cross along a segment that counts (not coplanar,
    // not too short); its ends are written to start and end.
    bool cross(const double* const (&meshTriangle)[3], const double* const (&cutter)[3], double* start,
               double* end) const;

    // Stores the piece unless one under the same key already has both ends
    // within the point tolerance (in either order). True when stored.
    bool add(std::int32_t faceId, std::int32_t otherId, const double* start, const double* end);
    std::size_t size() const { return m_pieces.size(); }

    // The stored pieces (in storage order) joined into sections. Where two
    // sections meet, the meeting point occurs twice in a row.
    std::vector<Section> join() const;

    // Keeps the closed sections and those whose two ends both lie on the
    // mesh's boundary (a boundary vertex, or a face side without a second
    // face); the order of the kept ones is preserved.
    std::vector<Section> filter(const PolyHedronI& mesh, const std::vector<Section>& sections) const;

private:
    struct Piece {
        double start[3];
        double end[3];
        std::int32_t faceId;
        std::int32_t otherId;
    };

    bool meet(const double* a, const double* b) const;
    bool endOnBoundary(const PolyHedronI& mesh, const PointOnFaceS& point) const;

    double m_same;      // points closer than this are one
    double m_shortest;  // shorter crossings do not count
    std::vector<Piece> m_pieces;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_byKey;
};

} // namespace Facetta
