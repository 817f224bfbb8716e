#include "segmentation/SegmentMesh.h"

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

void measureFace(const PolyHedronI& mesh, std::int32_t id, SegmentFaceS& face) {
    std::vector<std::int32_t> vertices;
    if (mesh.getVerticesOfFace(id, vertices, true) != 0 || vertices.size() < 3) return;
    Numerix::PointT<double, 3> p[3];
    for (int k = 0; k < 3; ++k)
        if (mesh.getCoordinatesOfPoint(vertices[static_cast<std::size_t>(k)], p[k]) != 0) return;
    const Numerix::PointT<double, 3> c = (p[1] - p[0]).cross(p[2] - p[0]);
    for (int k = 0; k < 3; ++k) face.centroid[static_cast<std::size_t>(k)] = (p[0][k] + p[1][k] + p[2][k]) / 3.0;
    const double squared = c.dot(c);
    if (squared < 1e-12) return;
    const double length = std::sqrt(squared);
    face.area = length / 2.0;
    for (int k = 0; k < 3; ++k) face.normal[static_cast<std::size_t>(k)] = c[k] / length;
}

} // namespace

int setUpSegmentMesh(const PolyHedronI& mesh, const std::vector<long>* faceList, SegmentMeshS& out) {
    const int slots = mesh.getNumberOfFaceSlots();
    out.faces.assign(static_cast<std::size_t>(std::max(slots, 0)), SegmentFaceS{});
    out.region.clear();
    std::vector<char> inList;
    if (faceList) {
        inList.assign(out.faces.size(), 0);
        out.region.reserve(faceList->size());
        for (long id : *faceList) {
            if (id < 0 || id >= slots || inList[static_cast<std::size_t>(id)]) return -1;
            inList[static_cast<std::size_t>(id)] = 1;
            out.region.push_back(static_cast<int>(id));
        }
    } else {
        std::vector<std::int32_t> all;
        mesh.getAllIdOfFace(all);
        out.region.assign(all.begin(), all.end());
    }
    std::vector<std::int32_t> adjacent;
    for (int f : out.region) {
        SegmentFaceS& face = out.faces[static_cast<std::size_t>(f)];
        adjacent.clear();
        mesh.getAdjacentFacesOfFace(f, adjacent);
        for (std::int32_t g : adjacent) {
            if (g < 0 || g >= slots) continue;
            if (faceList && !inList[static_cast<std::size_t>(g)]) continue;
            face.neighbours.push_back(g);
        }
        measureFace(mesh, f, face);
    }
    return 0;
}

bool fitPlane(const SegmentMeshS& mesh, const std::vector<int>& faces, PlaneProxyS& plane) {
    double total = 0.0;
    double m[3] = {0, 0, 0}, o[3] = {0, 0, 0};
    for (int f : faces) {
        const SegmentFaceS& face = mesh.face(f);
        total += face.area;
        for (std::size_t k = 0; k < 3; ++k) {
            m[k] += face.area * face.normal[k];
            o[k] += face.area * face.centroid[k];
        }
    }
    if (faces.empty() || total < kSegmentMinArea) return false;
    const double squared = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    if (squared < 1e-12) return false;
    const double length = std::sqrt(squared);
    for (std::size_t k = 0; k < 3; ++k) {
        plane.origin[k] = o[k] / total;
        plane.normal[k] = m[k] / length;
    }
    return true;
}

} // namespace Facetta
