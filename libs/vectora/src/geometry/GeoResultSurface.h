#pragma once

#include <vectora/GeoResultSurfaceI.h>

namespace Vectora {

class GeoResultSurface final : public GeoResultSurfaceI {
public:
    GeoResultSurface() = default;

    int getStatus() const override;
    void setStatus(int status) override;
    void setSurface(std::unique_ptr<GeoSurfaceI>&& surface) override;
    std::unique_ptr<GeoSurfaceI> takeSurface() override;

private:
    int m_status = 0;
    std::unique_ptr<GeoSurfaceI> m_surface;
};

} // namespace Vectora
