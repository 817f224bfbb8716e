#pragma once

#include <cstdint>

#include <facetta/FacettaExport.h>

namespace Facetta {

// The face record: four vertex ids in cyclic order (right-hand rule gives the
// normal). A triangle repeats its third id in the fourth place; that is the
// only marker, so a record whose ids 2 and 3 are equal is a triangle.
struct FACETTA_EXPORT PolygonFaceS {
    std::int32_t mVtxId[4];

    // All four ids -1 (counts as a triangle).
    PolygonFaceS() : mVtxId{-1, -1, -1, -1} {}
    // The triangle (a, b, c, c).
    PolygonFaceS(std::int32_t a, std::int32_t b, std::int32_t c) : mVtxId{a, b, c, c} {}

    PolygonFaceS(const PolygonFaceS&) = default;
    PolygonFaceS& operator=(const PolygonFaceS&) = default;

    // Id at position i (0 to 3, not checked).
    std::int32_t& operator[](int i) { return mVtxId[i]; }
    const std::int32_t& operator[](int i) const { return mVtxId[i]; }

    bool isTriangle() const { return mVtxId[3] == mVtxId[2]; }
    bool isTetragon() const { return mVtxId[3] != mVtxId[2]; }
    int getNumberOfVertex() const { return isTriangle() ? 3 : 4; }

    // The id after v in cyclic order; -1 when v is not in the record.
    std::int32_t succeedingVertex(std::int32_t v) const;
    // The id before v in cyclic order; -1 when v is not in the record.
    std::int32_t previousVertex(std::int32_t v) const;
    // Cyclic neighbours of the first used position holding v; false (outputs
    // untouched) when v is not in the face.
    bool aroundVertex(std::int32_t& prev, std::int32_t& next, std::int32_t v) const;
    // Cyclic neighbour positions of position p; false when p is outside
    // [0, vertex count).
    bool aroundVertexIndex(int& prev, int& next, int p) const;
    // Reverses the orientation keeping id 0 first.
    void upsideDown();
    // Drops one repeated neighbour of a quadrangle that holds a vertex twice.
    void quad2Tria();
};

static_assert(sizeof(PolygonFaceS) == 4 * sizeof(std::int32_t), "face records must be packed");

} // namespace Facetta
