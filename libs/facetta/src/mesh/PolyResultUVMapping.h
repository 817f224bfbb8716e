#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultUVMappingI.h>

namespace Facetta {

class FACETTA_EXPORT PolyResultUVMapping final : public ResultUVMappingI {
public:
    int getStatus() const override;
    void setStatus(int status) override;
    bool takeSurface(std::unique_ptr<Vectora::GeometricI>& surface) override;
    void getURange(double& lower, double& upper) const override;
    void getVRange(double& lower, double& upper) const override;
    void getVertexIds(std::vector<std::int32_t>& vertexIds) const override;
    void getVertexMap(IdMap& vertexMap) const override;
    void getUVPoints(std::vector<Numerix::PointT<double, 2>>& points) const override;
    double getScale() const override;

    // Filled by the UV mappers.
    void setSurface(std::unique_ptr<Vectora::GeometricI> surface) { m_surface = std::move(surface); }
    void setURange(double lower, double upper) { m_uRange[0] = lower, m_uRange[1] = upper; }
    void setVRange(double lower, double upper) { m_vRange[0] = lower, m_vRange[1] = upper; }
    std::vector<std::int32_t>& vertexIds() { return m_vertexIds; }
    IdMap& vertexMap() { return m_vertexMap; }
    std::vector<Numerix::PointT<double, 2>>& uvPoints() { return m_uvPoints; }
    void setScale(double scale) { m_scale = scale; }

private:
    int m_status = -12;
    std::unique_ptr<Vectora::GeometricI> m_surface;
    double m_uRange[2] = {0.0, 0.0};
    double m_vRange[2] = {0.0, 0.0};
    std::vector<std::int32_t> m_vertexIds;
    IdMap m_vertexMap;
    std::vector<Numerix::PointT<double, 2>> m_uvPoints;
    double m_scale = 1.0;
};

} // namespace Facetta
