#include "registration/PolyResultRegistration.h"

namespace Facetta {

bool PolyResultRegistration::getDeformCorrespondences(std::vector<DeformCorrespondS>& correspondences) const {
    if (m_correspondences.empty()) return false;
    correspondences = m_correspondences;
    return true;
}

bool PolyResultRegistration::getVertexNormals(std::vector<Numerix::PointT<double, 3>>& normals) const {
    if (m_normals.empty()) return false;
    normals = m_normals;
    return true;
}

bool PolyResultRegistration::getMovedPoints(std::vector<Numerix::PointT<double, 3>>& points) const {
    if (m_moved.empty()) return false;
    points = m_moved;
    return true;
}

} // namespace Facetta
