// The two walking conventions of the winged-edge mesh. Sides of an edge are
// decided by comparing vertices, never polygon ids, so that the outer face and
// an edge with one polygon on both sides walk like any other.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>

// One step of a polygon walk.
struct WalkStep {
    std::int32_t edge;   // edge taken
    std::int32_t start;  // current vertex (start of the step)
    std::int32_t end;    // vertex reached
    std::int32_t across; // polygon on the other side of the edge
};

// Start vertex of polygon lp's walk from its first edge, or -1 when the
// polygon is on neither side of that edge.
std::int32_t meshWalkStart(const MeshData& m, std::int32_t lp);

// Walks polygon lp. Fills at most limit steps.
// 0 closed (count = length); 1 not on its first edge (count 0); 2 an edge does
// not continue the walk (count = steps stored); 3 not closed within limit.
int meshWalkPolygon(const MeshData& m, std::int32_t lp, std::int32_t limit, WalkStep* steps, std::int32_t* count);

// One step of the rotation around vertex v from edge e: the polygon arriving
// at v along e and the next edge around v. False when v is not an end of e.
bool meshRotateStep(const MeshData& m, std::int32_t v, std::int32_t e, std::int32_t* polygon, std::int32_t* next);
