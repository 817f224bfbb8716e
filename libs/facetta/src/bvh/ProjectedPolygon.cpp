#include "bvh/ProjectedPolygon.h"

#include <numerix/MathematicalOperator.h>

#include <algorithm>

namespace Facetta::bvh {

namespace {

// Closed overlap of a 2D bound with the square [-r, r] x [-r, r].
bool overlapsSquare(const double* bound, double r) { return !(bound[2] < -r || r < bound[0] || bound[3] < -r || r < bound[1]); }

} // namespace

void ProjectedPolygon::finish() {
    m_bound[0] = m_bound[1] = 1.7976931348623157e308;
    m_bound[2] = m_bound[3] = -1.7976931348623157e308;
    for (int k = 0; k < m_count; ++k) {
        Vertex& a = m_vertices[k];
        const Vertex& b = m_vertices[(k + 1) % m_count];
        a.dx = b.x - a.x;
        a.dy = b.y - a.y;
        a.edgeBound[0] = std::min(a.x, b.x);
        a.edgeBound[1] = std::min(a.y, b.y);
        a.edgeBound[2] = std::max(a.x, b.x);
        a.edgeBound[3] = std::max(a.y, b.y);
        m_bound[0] = std::min(m_bound[0], a.x);
        m_bound[1] = std::min(m_bound[1], a.y);
        m_bound[2] = std::max(m_bound[2], a.x);
        m_bound[3] = std::max(m_bound[3], a.y);
    }
}

bool ProjectedPolygon::meetsDisc(double radius, double radiusSquared) const {
    if (m_count == 0 || !overlapsSquare(m_bound, radius)) return false;
    auto within = [&](const Vertex& v) { return v.x * v.x + v.y * v.y < radiusSquared; };
    if (within(m_vertices[0])) return true;
    const double origin[2] = {0.0, 0.0};
    for (int k = 0; k < m_count; ++k) {
        const Vertex& a = m_vertices[k];
        if (!overlapsSquare(a.edgeBound, radius)) continue;
        const Vertex& b = m_vertices[(k + 1) % m_count];
        if (within(a) || within(b)) return true;
        const double start[2] = {a.x, a.y}, end[2] = {b.x, b.y};
        double nearest[2];
        double distance = 0.0;
        if (Numerix::MathematicalOperator::getNearestPntOf2DLineSegment(start, end, origin, nearest, distance) != 0)
            return true;
        if (distance < radius) return true;
    }
    // The disc lies wholly inside the polygon or wholly outside it.
    if (m_bound[2] < 0.0 || 0.0 < m_bound[0] || m_bound[3] < 0.0 || 0.0 < m_bound[1]) return false;
    int winding = 0;
    for (int k = 0; k < m_count; ++k) {
        const Vertex& a = m_vertices[k];
        const Vertex& b = m_vertices[(k + 1) % m_count];
        if (a.y <= 0.0 && 0.0 < b.y) {
            if (a.x - a.y * a.dx / a.dy > 0.0) ++winding;
        } else if (b.y <= 0.0 && 0.0 < a.y) {
            if (a.x - a.y * a.dx / a.dy > 0.0) --winding;
        }
    }
    return winding != 0;
}

} // namespace Facetta::bvh
