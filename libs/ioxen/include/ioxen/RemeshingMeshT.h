#pragma once

#include <cstdint>
#include <vector>

// The plain mesh structure of the remeshing library: vertices with a key,
// coordinates and a colour; triangles naming three vertex keys. A key is any
// integer, not a position in the vertex list. The record layouts are fixed.
namespace OrbaneRemeshing {

struct face_t {
    std::int64_t index[3];
};

struct vertex_t {
    float point[3];
    float color[3];  // all three 0 or more: coloured; -1, -1, -1 without colour
    std::int64_t index;
};

struct mesh_t {
    std::vector<face_t> faces;
    std::vector<vertex_t> vertices;
};

static_assert(sizeof(face_t) == 24, "face records are 24 bytes");
static_assert(sizeof(vertex_t) == 32, "vertex records are 32 bytes");

} // namespace OrbaneRemeshing
