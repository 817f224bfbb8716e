#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Mesh3.h"

// One node of a picking octree. Every triangle index sits in the deepest node
// whose box holds the triangle's box; after the build, subtrees with few
// triangles are merged into their top node, which then becomes one display
// chunk. A node owns its children and its picking mesh.
//
// Octant i is the upper half in x when bit 4 is set, in y with bit 2 and in z
// with bit 1 (octant 0 = [min, centre], octant 7 = [centre, max]).
class OctreeNode3 {
public:
    using TriangleList = std::vector<std::uint32_t>;

    OctreeNode3(int depth, const float* boxMin, const float* boxMax);
    virtual ~OctreeNode3();

    OctreeNode3(const OctreeNode3&) = delete;
    OctreeNode3& operator=(const OctreeNode3&) = delete;

    // boxMin then boxMax.
    void getBox(float* box) const;
    const float* boxMin() const { return m_boxMin; }
    const float* boxMax() const { return m_boxMax; }
    const float* centre() const { return m_centre; }
    const float* halfExtent() const { return m_halfExtent; }
    int depth() const { return m_depth; }

    // Global triangle index of entry k.
    std::uint32_t indexAt(std::size_t k) const { return m_triangles[k]; }
    OctreeNode3* child(int i) const { return m_children[i].get(); }
    bool containsBox(const float* min, const float* max) const;
    bool overlapsBox(const float* min, const float* max) const;
    bool splitOctants();
    void insert(std::uint32_t index, const float* min, const float* max, int maxDepth);
    void collectAll(std::vector<OctreeNode3*>& nodes);
    void collectOverlapping(const float* min, const float* max, std::vector<OctreeNode3*>& nodes);
    bool hasChildren() const;
    // The list of the deepest existing node (down to maxDepth) containing the
    // box; only reads the tree.
    TriangleList& findList(const float* min, const float* max, int maxDepth);
    std::size_t countTriangles(bool withChildren) const;
    void splitTo(int depth);
    void collapse(std::size_t threshold);
    // Deletes empty subtrees; true when this subtree still holds triangles.
    bool prune();

    std::size_t nodeTriangleCount() const { return m_triangles.size(); }
    const TriangleList& triangleIndices() const { return m_triangles; }
    TriangleList& triangleIndices() { return m_triangles; }

    // The k-th triangle of the node: through the node's mesh when it has one,
    // otherwise from raw (nine floats per triangle) at entry k's index. False
    // when neither exists.
    bool getTriangle(std::size_t k, const float* raw, float* v0, float* v1, float* v2) const;

    void setMesh(std::unique_ptr<Mesh3> mesh) { m_mesh = std::move(mesh); }
    const Mesh3* mesh() const { return m_mesh.get(); }

    // Box of octant i of this node.
    void octantBox(int i, float* min, float* max) const;

private:
    int m_depth;
    float m_boxMin[3];
    float m_boxMax[3];
    TriangleList m_triangles;
    std::array<std::unique_ptr<OctreeNode3>, 8> m_children;
    float m_centre[3];
    float m_halfExtent[3];
    std::unique_ptr<Mesh3> m_mesh;
};
