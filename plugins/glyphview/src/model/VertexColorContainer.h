#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/CNVElementContainer.h"

namespace Ioxen {
class CDAOPolyHedronI;
}

class OctreeNode3;

namespace DrawTools {

// A container that owns its arrays, filled from the triangles of one octree
// node, and skips its batch when an occlusion box around its triangles is
// hidden by what the frame already holds (leaf nodes only).
class VertexColorContainer : public CNVElementContainer {
public:
    VertexColorContainer() : CNVElementContainer(false) {}
    ~VertexColorContainer() override;

    // Copies the bounds, then the tight bounds of the triangles and the
    // occlusion box around them.
    void setBounds(const BoundingBox& box) override;
    bool init(const unsigned* shared, int flags) override;
    bool draw(int flags, int pass, const unsigned* shared) override;
    bool finish(const unsigned* shared) override;
    bool deleteBuffers() override;
    virtual void releaseArrays();

    // Triangles named by the node's list, copied out of caller arrays of
    // nine floats per triangle (colours optional).
    void fillFromTriangleArrays(const OctreeNode3& node, const float* vertexSource, const float* normalSource,
                                const float* colourSource, bool hasChildren);
    // Triangles of the node's faces (a quadrangle's two entries give its two
    // halves); per-vertex colours (point attribute 10001) only for the
    // vertex-colour group (selector material id -10000).
    virtual bool fillFromMesh(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model,
                              MaterialSelectorIF* groupSelector, bool hasChildren);

    std::vector<float> boxVertices;
    std::vector<float> boxNormals;
    BoundingBox tightBounds;
    bool occlusionTest = false;

    // What the display part's occlusion scheduling keeps between frames.
    enum class Seen : std::uint8_t { unknown, visible, hidden };
    Seen seen = Seen::unknown;
    // Query over the last draw (or box test), read in a later frame.
    unsigned visibilityQuery = 0;
    bool visibilityPending = false;
    // Set while the display part has already run the box test: init skips it.
    bool occlusionDecided = false;

    // The triangles indexed, built by the mesh fill when every corner has a
    // vertex id and no colours or texture coordinates are held: position and
    // normal interleaved (six floats per vertex) and three indices per
    // triangle whose last vertex carries the triangle's normal, so that flat
    // shading lights each triangle exactly as three copies of its normal do.
    // Uploaded to static buffers on first use, then dropped here.
    std::vector<float> indexedVertices;
    std::vector<std::uint32_t> indexedTriangles;
    unsigned indexedBuffers[2] = {0, 0};
    std::uint64_t indexedCount = 0;
    bool indexedShort = false;
    bool indexedReady = false;
    bool drawingIndexed = false;
    // Whether the indexed form draws a frame with these view-mode bits:
    // faces only, no colour material, an orthographic projection.
    bool canDrawIndexed(int flags) const;

protected:
    // Allocates vertices and normals (and colours when asked) for n triangles,
    // zeroed, and sets count.
    void allocate(std::uint64_t n, bool withColours);
    // Shared by the mesh fills; texCoordsOut receives six floats per
    // triangle when not null.
    bool fillFromMeshWith(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model,
                          MaterialSelectorIF* groupSelector, bool hasChildren, bool allowColours, float* texCoordsOut);

    bool uploadIndexed();
    // The indexed form of the written slots (corner vertex ids per slot).
    void buildIndexed(std::vector<std::uint32_t>& slots, const std::vector<std::array<std::int32_t, 3>>& cornerIds);

    std::unique_ptr<float[]> m_vertices;
    std::unique_ptr<float[]> m_normals;
    std::unique_ptr<float[]> m_colours;
};

// The occlusion box as quads: six faces with their normals.
void buildBoxQuads(float cx, float cy, float cz, float hx, float hy, float hz, std::vector<float>& vertices,
                   std::vector<float>& normals);

} // namespace DrawTools
