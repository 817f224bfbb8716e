#pragma once

#include <cstddef>

// Read access to the triangles of one octree node, in the order of the node's
// triangle list.
class Mesh3 {
public:
    virtual ~Mesh3() = default;
    virtual std::size_t getTriangleCount() const = 0;
    // Writes the three vertices (x, y, z each); true.
    virtual bool getTriangle(std::size_t k, float* vertex0, float* vertex1, float* vertex2) const = 0;
};
