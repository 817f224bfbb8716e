#include "model/Mesh3pt.h"

#include <algorithm>

bool Mesh3pt::getTriangle(std::size_t k, float* vertex0, float* vertex1, float* vertex2) const
{
    const float* t = m_triangles + 9 * k;
    std::copy(t, t + 3, vertex0);
    std::copy(t + 3, t + 6, vertex1);
    std::copy(t + 6, t + 9, vertex2);
    return true;
}
