#pragma once

// Meshes whose reads fail on purpose, for the error paths of the operators.

#include <facetta/PointCloud.h>
#include <facetta/PolyHedron.h>

#include <memory>
#include <vector>

namespace FacettaFailingMesh {

using Point3 = Numerix::PointT<double, 3>;

// Reading the record of one face fails with the given status.
class FaceReadFails : public Facetta::PolyHedron {
public:
    FaceReadFails(std::vector<Point3> points, std::vector<Facetta::PolygonFaceS> faces, std::int32_t failing,
                  int status)
        : PolyHedron(points, faces), m_failing(failing), m_status(status) {}
    int getPolygonFace(std::int32_t faceId, Facetta::PolygonFaceS& face) const override {
        if (faceId == m_failing) return m_status;
        return PolyHedron::getPolygonFace(faceId, face);
    }

private:
    std::int32_t m_failing;
    int m_status;
};

// A cloud whose id listing fails, so no point tree can be built over it.
class IdListFails : public Facetta::PointCloud {
public:
    explicit IdListFails(std::vector<Point3>& points) : PointCloud(points, 3, nullptr) {}
    int getAllIdOfPoint(std::vector<std::int32_t>&) const override { return -9; }
};

inline std::unique_ptr<Facetta::PolyHedronI> meshOverFailingCloud(std::vector<Point3> points,
                                                                  std::vector<Facetta::PolygonFaceS> faces) {
    Facetta::PointCloudI* cloud = new IdListFails(points);
    return std::make_unique<Facetta::PolyHedron>(cloud, faces, nullptr);
}

} // namespace FacettaFailingMesh
