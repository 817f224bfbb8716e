#include "model/FaceTriangles.h"

#include <algorithm>

#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

int readFaceTriangles(const Facetta::PolyHedronI& mesh, std::int32_t faceId, float triangles[18], float* normal,
                      std::int32_t* cornerIds)
{
    Facetta::PolyHedronI::Point3 n;
    if (mesh.getNormalOfFace(faceId, n) < 0)
        return 0;
    Facetta::PolygonFaceS face;
    if (mesh.getPolygonFace(faceId, face) != 0)
        return 0;
    const int corners = face.isTriangle() ? 3 : 4;
    float p[4][3];
    for (int c = 0; c < corners; ++c) {
        Facetta::PolyHedronI::Point3 q;
        if (mesh.getCoordinatesOfPoint(face[c], q) != 0)
            return 0;
        for (int a = 0; a < 3; ++a)
            p[c][a] = static_cast<float>(q[a]);
        if (cornerIds)
            cornerIds[c] = face[c];
    }
    const int count = corners - 2;
    for (int h = 0; h < count; ++h) {
        const int* tc = faceTriangleCorners(h);
        for (int v = 0; v < 3; ++v)
            std::copy(p[tc[v]], p[tc[v]] + 3, triangles + 9 * h + 3 * v);
    }
    if (normal)
        for (int a = 0; a < 3; ++a)
            normal[a] = static_cast<float>(n[a]);
    return count;
}

void triangleMin(const float* t, float* min)
{
    for (int a = 0; a < 3; ++a)
        min[a] = std::min({t[a], t[3 + a], t[6 + a]});
}

void triangleMax(const float* t, float* max)
{
    for (int a = 0; a < 3; ++a)
        max[a] = std::max({t[a], t[3 + a], t[6 + a]});
}
