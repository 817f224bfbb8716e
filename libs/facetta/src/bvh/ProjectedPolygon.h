#pragma once

// A triangle or quadrangle projected onto the plane across the axis of a
// cone or cylinder, and its test against the disc of that solid around the
// plane's origin.

namespace Facetta::bvh {

class ProjectedPolygon {
public:
    struct Vertex {
        double edgeBound[4] = {0.0, 0.0, 0.0, 0.0};  // min x, min y, max x, max y of the edge to the next vertex
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;  // local height along the axis
        double dx = 0.0;
        double dy = 0.0;
    };

    static constexpr int kMaxVertices = 4;

    void clear() { m_count = 0; }
    // Up to kMaxVertices; the caller calls finish once all are in.
    void add(double x, double y, double z) {
        Vertex& v = m_vertices[m_count++];
        v.x = x;
        v.y = y;
        v.z = z;
    }
    // Fills the edge records (the last edge runs back to the first vertex) and
    // the polygon's bound.
    void finish();

    // True when the polygon meets the open disc of the radius around the origin.
    bool meetsDisc(double radius, double radiusSquared) const;

    int size() const { return m_count; }
    const Vertex& vertex(int k) const { return m_vertices[k]; }

private:
    Vertex m_vertices[kMaxVertices];
    int m_count = 0;
    double m_bound[4] = {0.0, 0.0, 0.0, 0.0};  // min x, min y, max x, max y
};

} // namespace Facetta::bvh
