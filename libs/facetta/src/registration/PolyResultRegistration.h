#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultRegistrationI.h>

namespace Facetta {

class FACETTA_EXPORT PolyResultRegistration final : public ResultRegistrationI {
public:
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    void getMatrix(Numerix::Matrix4& matrix) const override { matrix = m_matrix; }
    bool getDeformCorrespondences(std::vector<DeformCorrespondS>& correspondences) const override;
    bool getVertexNormals(std::vector<Numerix::PointT<double, 3>>& normals) const override;
    bool getMovedPoints(std::vector<Numerix::PointT<double, 3>>& points) const override;

    // Filled by the registrator.
    Numerix::Matrix4& matrix() { return m_matrix; }
    std::vector<DeformCorrespondS>& correspondences() { return m_correspondences; }
    std::vector<Numerix::PointT<double, 3>>& vertexNormals() { return m_normals; }
    std::vector<Numerix::PointT<double, 3>>& movedPoints() { return m_moved; }

private:
    int m_status = -12;
    Numerix::Matrix4 m_matrix;  // identity
    std::vector<DeformCorrespondS> m_correspondences;
    std::vector<Numerix::PointT<double, 3>> m_normals;
    std::vector<Numerix::PointT<double, 3>> m_moved;
};

} // namespace Facetta
