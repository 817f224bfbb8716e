#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedron;

// The faces across every edge of every face, as the region growers see them:
// across edge j of face f (its corners j and j + 1, cyclically) lie the other
// faces listed at both corners. One id per edge covers nearly every edge of a
// mesh; an edge with more faces says so and its faces are read from the
// incidence lists again. Built from the face table and incidence lists in one
// parallel pass; the mesh drops it on every edit.
class FaceAcrossEdges {
public:
    static constexpr std::int32_t kNone = -1;     // no other face: an open edge
    static constexpr std::int32_t kSeveral = -2;  // two or more other faces
    static constexpr std::int32_t kPast = -3;     // past the face's last edge

    explicit FaceAcrossEdges(const PolyHedron& mesh);

    // Four entries from face f on: one per edge, then kPast (all kPast for a
    // deleted face).
    const std::int32_t* across(std::int32_t faceId) const {
        return m_across.data() + static_cast<std::size_t>(faceId) * 4u;
    }
    // An effective triangle with three distinct corners and at most one other
    // face per edge: its entries name every face that meets it at two or more
    // corners.
    bool isPlainTriangle(std::int32_t faceId) const { return m_plain[static_cast<std::size_t>(faceId)] != 0; }

private:
    std::vector<std::int32_t> m_across;
    std::vector<unsigned char> m_plain;
};

} // namespace Facetta
