#include "mesh/PolyResultUVMapping.h"

namespace Facetta {

int PolyResultUVMapping::getStatus() const { return m_status; }
void PolyResultUVMapping::setStatus(int status) { m_status = status; }

bool PolyResultUVMapping::takeSurface(std::unique_ptr<Vectora::GeometricI>& surface) {
    if (!m_surface) return false;
    surface = std::move(m_surface);
    return true;
}

void PolyResultUVMapping::getURange(double& lower, double& upper) const {
    lower = m_uRange[0];
    upper = m_uRange[1];
}

void PolyResultUVMapping::getVRange(double& lower, double& upper) const {
    lower = m_vRange[0];
    upper = m_vRange[1];
}

void PolyResultUVMapping::getVertexIds(std::vector<std::int32_t>& vertexIds) const { vertexIds = m_vertexIds; }
void PolyResultUVMapping::getVertexMap(IdMap& vertexMap) const { vertexMap = m_vertexMap; }
void PolyResultUVMapping::getUVPoints(std::vector<Numerix::PointT<double, 2>>& points) const { points = m_uvPoints; }
double PolyResultUVMapping::getScale() const { return m_scale; }

} // namespace Facetta
