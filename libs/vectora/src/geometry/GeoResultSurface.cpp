#include "geometry/GeoResultSurface.h"

namespace Vectora {

GeoResultSurfaceI::~GeoResultSurfaceI() = default;

GeoResultSurfaceI* GeoResultSurfaceI::createResultSurface() {
    try {
        return new GeoResultSurface();
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<GeoResultSurfaceI> GeoResultSurfaceI::create() {
    return std::unique_ptr<GeoResultSurfaceI>(createResultSurface());
}

int GeoResultSurface::getStatus() const { return m_status; }
void GeoResultSurface::setStatus(int status) { m_status = status; }

void GeoResultSurface::setSurface(std::unique_ptr<GeoSurfaceI>&& surface) {
    if (&surface != &m_surface) m_surface = std::move(surface);
}

std::unique_ptr<GeoSurfaceI> GeoResultSurface::takeSurface() { return std::move(m_surface); }

} // namespace Vectora
