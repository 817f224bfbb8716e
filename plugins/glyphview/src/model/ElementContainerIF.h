#pragma once

#include <cstdint>
#include <memory>

#include "model/Mesh3pt.h"

namespace DrawTools {

class MaterialSelectorIF;

// Axis-aligned box: minimum x y z, then maximum x y z.
struct BoundingBox {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};

    static BoundingBox fromArray(const float* box)
    {
        BoundingBox b;
        for (int a = 0; a < 3; ++a) {
            b.min[a] = box[a];
            b.max[a] = box[3 + a];
        }
        return b;
    }
    void center(float* out) const
    {
        for (int a = 0; a < 3; ++a)
            out[a] = (min[a] + max[a]) / 2;
    }
    void halfExtent(float* out) const
    {
        for (int a = 0; a < 3; ++a)
            out[a] = (max[a] - min[a]) / 2;
    }
};

// One batch of the displayed model as OpenGL client arrays, with the code that
// binds and draws them. Filling, bounds and the picking mesh need no OpenGL;
// the buffer, init, draw and finish operations run with the view's context
// current. shared: the display part's four stream buffers (vertices,
// normals, colours, texture coordinates). flags: the part's view-mode bits
// (0x1 faces, 0x2 wire, 0x4000 colours); pass: 4 points, 2 wire, 1 faces.
class ElementContainerIF {
public:
    virtual ~ElementContainerIF() = default;
    virtual bool createBuffers() = 0;
    virtual bool deleteBuffers() = 0;
    virtual BoundingBox getBounds() const = 0;
    virtual void setBounds(const BoundingBox& box) = 0;
    // False: nothing to draw this frame (the driver still ends the selector).
    virtual bool init(const unsigned* shared, int flags) = 0;
    virtual bool draw(int flags, int pass, const unsigned* shared) = 0;
    virtual bool finish(const unsigned* shared) = 0;
    virtual std::uint64_t getCount() const = 0;
    // A view of the container's triangles for its octree node; it refers to
    // the container's array, so the container must outlive it.
    virtual std::unique_ptr<Mesh3pt> createPickMesh() { return nullptr; }
    virtual bool isLead() const = 0;
    virtual bool getTriangle(std::uint64_t i, float* a, float* b, float* c) const { return false; }

    // Not owned: the display part owns the selectors.
    MaterialSelectorIF* selector = nullptr;
};

} // namespace DrawTools
