#include "model/OctreeQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

inline void sub(const float* a, const float* b, float* r)
{
    r[0] = a[0] - b[0];
    r[1] = a[1] - b[1];
    r[2] = a[2] - b[2];
}

inline void cross(const float* a, const float* b, float* r)
{
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}

inline float dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

struct SegmentHit {
    float t;
    std::size_t k;
    OctreeNode3* node;
};

} // namespace

bool intersectTriangleTwoSided(const float* o, const float* d, const float* v0, const float* v1, const float* v2,
                               float& t, float& u, float& v)
{
    float e1[3], e2[3], p[3], tv[3], q[3];
    sub(v1, v0, e1);
    sub(v2, v0, e2);
    cross(d, e2, p);
    const float det = dot(e1, p);
    sub(o, v0, tv);
    float uu, vv;
    if (det > FLT_MIN) {
        uu = dot(tv, p);
        if (uu < 0.0f || uu > det)
            return false;
        cross(tv, e1, q);
        vv = dot(d, q);
        if (vv < 0.0f || uu + vv > det)
            return false;
    } else if (det < -FLT_MIN) {
        uu = dot(tv, p);
        if (uu > 0.0f || uu < det)
            return false;
        cross(tv, e1, q);
        vv = dot(d, q);
        if (vv > 0.0f || uu + vv < det)
            return false;
    } else {
        return false;
    }
    t = dot(e2, q) / det;
    u = uu / det;
    v = vv / det;
    return true;
}

bool pickTrianglesOnSegment(const std::vector<OctreeNode3*>& roots, const float* raw, const float* a,
                            const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                            float* hitPoint)
{
    std::vector<OctreeNode3*> nodes;
    for (OctreeNode3* root : roots)
        if (root)
            root->collectOverlapping(b, b, nodes);
    if (nodes.empty())
        return false;

    float dir[3];
    sub(b, a, dir);
    std::vector<SegmentHit> hits;
    for (OctreeNode3* node : nodes) {
        for (std::size_t k = 0; k < node->nodeTriangleCount(); ++k) {
            float v0[3], v1[3], v2[3];
            if (!node->getTriangle(k, raw, v0, v1, v2))
                continue;
            float t, u, v;
            if (!intersectTriangleTwoSided(a, dir, v0, v1, v2, t, u, v))
                continue;
            if (clipPlane) {
                const float x[3] = {a[0] + dir[0] * t, a[1] + dir[1] * t, a[2] + dir[2] * t};
                if (dot(clipPlane + 3, x) - dot(clipPlane + 3, clipPlane) < 0.0f)
                    continue;
            }
            hits.push_back({t, k, node});
        }
    }
    std::sort(hits.begin(), hits.end(), [](const SegmentHit& l, const SegmentHit& r) {
        return std::tie(l.t, l.k, l.node) < std::tie(r.t, r.k, r.node);
    });
    if (hits.empty())
        return false;

    bool first = true;
    // The two triangles of a quadrangle share its face id: a line through
    // their common diagonal meets both, and the face is reported once.
    std::vector<std::pair<const OctreeNode3*, std::uint32_t>> reported;
    for (const SegmentHit& h : hits) {
        if (h.t < 0.0f)
            continue;
        const std::uint32_t index = h.node->indexAt(h.k);
        const auto key = std::make_pair(static_cast<const OctreeNode3*>(h.node), index);
        if (std::find(reported.begin(), reported.end(), key) != reported.end())
            continue;
        reported.push_back(key);
        out.push_back(index);
        if (first && hitPoint) {
            for (int i = 0; i < 3; ++i)
                hitPoint[i] = static_cast<float>(static_cast<double>(a[i]) +
                                                 (static_cast<double>(b[i]) - a[i]) * static_cast<double>(h.t));
        }
        first = false;
    }
    return true;
}

bool collectTrianglesInSphere(OctreeNode3* root, const float* raw, const float* q, const float* c, float r,
                              std::vector<SphereHit>& out)
{
    if (!root)
        return false;
    const float min[3] = {c[0] - r, c[1] - r, c[2] - r};
    const float max[3] = {c[0] + r, c[1] + r, c[2] + r};
    std::vector<OctreeNode3*> nodes;
    root->collectOverlapping(min, max, nodes);
    if (nodes.empty())
        return false;

    float cq[3];
    sub(c, q, cq);
    const float value = std::sqrt(dot(cq, cq));
    const float r2 = r * r;
    bool found = false;
    for (OctreeNode3* node : nodes) {
        const std::size_t n = node->nodeTriangleCount();
        for (std::size_t k = 0; k < n;) {
            // Adjacent entries of one index are the triangles of one
            // quadrangle: the face counts when all of them lie inside.
            std::size_t end = k + 1;
            while (end < n && node->indexAt(end) == node->indexAt(k))
                ++end;
            bool inside = true;
            for (std::size_t j = k; j < end && inside; ++j) {
                float v[3][3];
                inside = node->getTriangle(j, raw, v[0], v[1], v[2]);
                for (int i = 0; i < 3 && inside; ++i) {
                    float dv[3];
                    sub(v[i], c, dv);
                    inside = dot(dv, dv) <= r2;
                }
            }
            if (inside) {
                out.push_back({node, static_cast<int>(k), value, node->indexAt(k)});
                found = true;
            }
            k = end;
        }
    }
    return found;
}
