#pragma once

#include <cstdint>
#include <vector>

#include "model/OctreeNode3.h"

// One triangle found inside a query sphere.
struct SphereHit {
    OctreeNode3* node;
    int k;               // entry in the node's list
    float value;         // distance between the sphere centre and the reference point
    std::uint32_t index; // global triangle index (entry k of the node's list)
};

// Triangles met by the line A + t (B - A) among the nodes whose boxes hold B,
// nearest first; hits behind A (t < 0) are left out. A hit on the side a clip
// plane (point and normal, six floats) cuts away is ignored. False when no
// node holds B or no triangle is met at all; otherwise true, the indices are
// appended to out and hitPoint (when given) receives the nearest hit in front
// of A. raw: nine floats per triangle for nodes without mesh, or null.
// An index met twice in one node (the two triangles of a quadrangle) is
// reported once.
bool pickTrianglesOnSegment(const std::vector<OctreeNode3*>& roots, const float* raw, const float* a,
                            const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                            float* hitPoint);

// Triangles of the tree lying wholly inside the sphere (centre c, radius r);
// one record per triangle appended to out. Adjacent entries of one index in
// a node (a quadrangle's two triangles) count as one face, inside when both
// are. False when none is found.
bool collectTrianglesInSphere(OctreeNode3* root, const float* raw, const float* q, const float* c, float r,
                              std::vector<SphereHit>& out);

// The two-sided ray-triangle test of the display: t on O + t D, barycentric u
// and v. No hit for a determinant within the smallest normal float of zero.
bool intersectTriangleTwoSided(const float* o, const float* d, const float* v0, const float* v1, const float* v2,
                               float& t, float& u, float& v);
