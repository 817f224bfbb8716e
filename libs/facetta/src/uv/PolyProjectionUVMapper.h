#pragma once

#include <facetta/PolyProjectionUVMapperI.h>

#include <vectora/GeoPlaneI.h>

#include <memory>

namespace Facetta {

class PolyProjectionUVMapper final : public PolyProjectionUVMapperI {
public:
    explicit PolyProjectionUVMapper(std::unique_ptr<Vectora::GeoPlaneI> plane) : m_plane(std::move(plane)) {}

    void setPolyHedron(const SubPolyS& region) override;
    void setPolyHedron(PolyHedronI& mesh) override;
    bool setPlane(const Vectora::GeoPlaneI& plane) override;
    void setNormalization(int normalize) override { m_normalize = normalize; }
    ResultUVMappingI* execute() override;

private:
    SubPolyS m_target;
    bool m_isRegion = false;
    int m_normalize = 1;
    std::unique_ptr<Vectora::GeoPlaneI> m_plane;
};

} // namespace Facetta
