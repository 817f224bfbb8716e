#include "model/OctreeNode3.h"

#include <algorithm>

OctreeNode3::OctreeNode3(int depth, const float* boxMin, const float* boxMax) : m_depth(depth)
{
    for (int a = 0; a < 3; ++a) {
        m_boxMin[a] = boxMin[a];
        m_boxMax[a] = boxMax[a];
        m_centre[a] = (boxMin[a] + boxMax[a]) / 2.0f;
        m_halfExtent[a] = (boxMax[a] - boxMin[a]) / 2.0f;
    }
}

OctreeNode3::~OctreeNode3() = default;

void OctreeNode3::getBox(float* box) const
{
    std::copy(m_boxMin, m_boxMin + 3, box);
    std::copy(m_boxMax, m_boxMax + 3, box + 3);
}

bool OctreeNode3::containsBox(const float* min, const float* max) const
{
    for (int a = 0; a < 3; ++a) {
        if (min[a] < m_boxMin[a] || min[a] > m_boxMax[a] || max[a] < m_boxMin[a] || max[a] > m_boxMax[a])
            return false;
    }
    return true;
}

bool OctreeNode3::overlapsBox(const float* min, const float* max) const
{
    for (int a = 0; a < 3; ++a) {
        if (max[a] < m_boxMin[a] || min[a] > m_boxMax[a])
            return false;
    }
    return true;
}

void OctreeNode3::octantBox(int i, float* min, float* max) const
{
    static const int bits[3] = {4, 2, 1};
    for (int a = 0; a < 3; ++a) {
        if (i & bits[a]) {
            min[a] = m_centre[a];
            max[a] = m_boxMax[a];
        } else {
            min[a] = m_boxMin[a];
            max[a] = m_centre[a];
        }
    }
}

bool OctreeNode3::splitOctants()
{
    for (int i = 0; i < 8; ++i) {
        if (m_children[i])
            continue;
        float min[3], max[3];
        octantBox(i, min, max);
        m_children[i] = std::make_unique<OctreeNode3>(m_depth + 1, min, max);
    }
    return true;
}

void OctreeNode3::insert(std::uint32_t index, const float* min, const float* max, int maxDepth)
{
    if (m_depth < maxDepth) {
        for (auto& c : m_children) {
            if (c && c->containsBox(min, max)) {
                c->insert(index, min, max, maxDepth);
                return;
            }
        }
    }
    m_triangles.push_back(index);
}

void OctreeNode3::collectAll(std::vector<OctreeNode3*>& nodes)
{
    nodes.push_back(this);
    for (auto& c : m_children)
        if (c)
            c->collectAll(nodes);
}

void OctreeNode3::collectOverlapping(const float* min, const float* max, std::vector<OctreeNode3*>& nodes)
{
    if (!overlapsBox(min, max))
        return;
    if (!m_triangles.empty())
        nodes.push_back(this);
    for (auto& c : m_children)
        if (c)
            c->collectOverlapping(min, max, nodes);
}

bool OctreeNode3::hasChildren() const
{
    return std::any_of(m_children.begin(), m_children.end(), [](const auto& c) { return c != nullptr; });
}

OctreeNode3::TriangleList& OctreeNode3::findList(const float* min, const float* max, int maxDepth)
{
    if (m_depth < maxDepth) {
        for (auto& c : m_children)
            if (c && c->containsBox(min, max))
                return c->findList(min, max, maxDepth);
    }
    return m_triangles;
}

std::size_t OctreeNode3::countTriangles(bool withChildren) const
{
    std::size_t n = m_triangles.size();
    if (withChildren)
        for (const auto& c : m_children)
            if (c)
                n += c->countTriangles(true);
    return n;
}

void OctreeNode3::splitTo(int depth)
{
    if (m_depth >= depth)
        return;
    splitOctants();
    for (auto& c : m_children)
        c->splitTo(depth);
}

void OctreeNode3::collapse(std::size_t threshold)
{
    const std::size_t n = countTriangles(true);
    if (n >= threshold) {
        for (auto& c : m_children)
            if (c)
                c->collapse(threshold);
        return;
    }
    m_triangles.reserve(n + 1);
    std::vector<OctreeNode3*> nodes;
    collectAll(nodes);
    for (OctreeNode3* node : nodes)
        if (node != this)
            m_triangles.insert(m_triangles.end(), node->m_triangles.begin(), node->m_triangles.end());
    for (auto& c : m_children)
        c.reset();
}

bool OctreeNode3::prune()
{
    bool anyChild = false;
    for (auto& c : m_children) {
        if (!c)
            continue;
        if (c->prune())
            anyChild = true;
        else
            c.reset();
    }
    return !m_triangles.empty() || anyChild;
}

bool OctreeNode3::getTriangle(std::size_t k, const float* raw, float* v0, float* v1, float* v2) const
{
    if (m_mesh) {
        // A mesh shorter than the list (its container could not be filled)
        // has nothing to give for the rest.
        return k < m_mesh->getTriangleCount() && m_mesh->getTriangle(k, v0, v1, v2);
    }
    if (!raw)
        return false;
    const float* t = raw + 9 * static_cast<std::size_t>(m_triangles[k]);
    std::copy(t, t + 3, v0);
    std::copy(t + 3, t + 6, v1);
    std::copy(t + 6, t + 9, v2);
    return true;
}
