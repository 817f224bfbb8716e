#pragma once

// How the face tracers reach the corners of the faces they test: read from
// the mesh for listed ids, or in place from a tree leaf. Both give at most
// four corners (a quadrangle keeps its fourth).

#include "bvh/BVHLeafData.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cstdint>

namespace Facetta::bvh {

// The first three corners of a face; -1 for a face of fewer corners, else the
// first failing read's status.
inline int readFirstCorners(PolyHedronI& mesh, PointCloudI& cloud, std::int32_t faceId, double (&p)[3][3],
                            bool checkIndex) {
    std::int32_t vids[4];
    int count = 0;
    int status = mesh.getVerticesOfFace(faceId, count, vids, false);
    if (status != 0) return status;
    if (count < 3) return -1;
    for (int k = 0; k < 3; ++k) {
        status = cloud.getCoordinatesOfPoint(vids[k], p[k], checkIndex);
        if (status != 0) return status;
    }
    return 0;
}

// Corners of the faces ids[i], read through the mesh and its point cloud.
class MeshFaceCorners {
public:
    MeshFaceCorners(PolyHedronI& mesh, PointCloudI& cloud, const std::int32_t* ids)
        : m_mesh(mesh), m_cloud(cloud), m_ids(ids) {}

    int operator()(std::int32_t i, std::int32_t* vids, int& corners, const double** v) {
        int status = m_mesh.getVerticesOfFace(m_ids[i], corners, vids, false);
        if (status != 0) return status;
        if (corners < 3) return -1;
        corners = std::min(corners, 4);
        for (int k = 0; k < corners; ++k) {
            status = m_cloud.getCoordinatesOfPoint(vids[k], m_coords[k], false);
            if (status != 0) return status;
            v[k] = m_coords[k];
        }
        return 0;
    }

private:
    PolyHedronI& m_mesh;
    PointCloudI& m_cloud;
    const std::int32_t* m_ids;
    double m_coords[4][3];
};

// Corners of the faces at leaf positions begin + i, stored beside the leaf.
class LeafFaceCorners {
public:
    LeafFaceCorners(const FaceLeafData& data, std::int32_t begin) : m_data(data), m_begin(begin) {}

    int operator()(std::int32_t i, std::int32_t* vids, int& corners, const double** v) const {
        const FaceVertices& f = m_data.vertices[m_begin + i];
        corners = f[3] == f[2] ? 3 : 4;
        const double* c = m_data.corners + 12 * static_cast<std::ptrdiff_t>(m_begin + i);
        for (int k = 0; k < 4; ++k) {
            vids[k] = f[k];
            v[k] = c + 3 * k;
        }
        return 0;
    }

private:
    const FaceLeafData& m_data;
    std::int32_t m_begin;
};

} // namespace Facetta::bvh
