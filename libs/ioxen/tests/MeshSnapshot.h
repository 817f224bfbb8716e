#pragma once

#include <cstdint>
#include <vector>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

namespace ModelTest {

// Everything a read could change in a caller's mesh: its faces with their
// corner positions in id order, and the number of points.
struct MeshSnapshot {
    std::vector<std::vector<double>> faces;
    int points = 0;

    explicit MeshSnapshot(const Facetta::PolyHedronI& mesh) {
        for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
            std::vector<double> face{static_cast<double>(f)};
            const Facetta::PolygonFaceS& corners = *mesh.getPointerOfFace(f);
            for (int c = 0; c < corners.getNumberOfVertex(); ++c) {
                const double* p = mesh.getPointerOfPoint(corners[c]);
                face.insert(face.end(), {static_cast<double>(corners[c]), p[0], p[1], p[2]});
            }
            faces.push_back(face);
        }
        points = mesh.getPointCloudI()->getNumberOfEffectivePoints();
    }
    bool operator==(const MeshSnapshot& other) const { return faces == other.faces && points == other.points; }
};

} // namespace ModelTest
