#pragma once

#include <cstdint>

namespace Facetta {
class PolyHedronI;
}

// The triangles the display makes of one mesh face: one for a triangle, two
// for a quadrangle (corners 0 1 2 and 0 2 3), none when the face, its normal
// or a corner cannot be read. Positions as floats, nine per triangle; the
// unit face normal goes to normal (three floats) when given.
int readFaceTriangles(const Facetta::PolyHedronI& mesh, std::int32_t faceId, float triangles[18], float* normal,
                      std::int32_t* cornerIds = nullptr);

// Corner numbers (0 to 3) of half h (0 or 1) of a face.
inline const int* faceTriangleCorners(int h)
{
    static const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    return corners[h];
}

// Component-wise minimum and maximum of a triangle's three vertices.
void triangleMin(const float* triangle, float* min);
void triangleMax(const float* triangle, float* max);
