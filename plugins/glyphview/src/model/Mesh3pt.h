#pragma once

#include "model/Mesh3.h"

// Triangles in a packed float array owned elsewhere: nine floats per
// triangle (vertex 0, 1, 2). The array must outlive this view.
class Mesh3pt : public Mesh3 {
public:
    Mesh3pt(std::size_t count, const float* triangles) : m_count(count), m_triangles(triangles) {}

    std::size_t getTriangleCount() const override { return m_count; }
    bool getTriangle(std::size_t k, float* vertex0, float* vertex1, float* vertex2) const override;

private:
    std::size_t m_count;
    const float* m_triangles;
};
