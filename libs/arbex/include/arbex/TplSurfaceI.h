#pragma once

#include <memory>

#include <arbex/TplCellI.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Numerix {
class Matrix4;
}
namespace Vectora {
class GeoSurfaceI;
}

namespace Arbex {

// A surface entity: puts a surface geometry into the manager so that faces
// can share it by id. Its function side forwards to the geometry.
class ARBEX_EXPORT TplSurfaceI : public TplCellI, public Vectora::GeoSurfaceFunctionI {
public:
    ~TplSurfaceI() override;
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    virtual const Vectora::GeoSurfaceI* getGeometry() const = 0;
    virtual Vectora::GeoSurfaceI* getGeometry() = 0;
    // As the curve entity's.
    virtual ETplReturn setGeometry(std::unique_ptr<Vectora::GeoSurfaceI>& geometry, bool noNotify) = 0;
    virtual ETplReturn setGeometry(std::unique_ptr<Vectora::GeoSurfaceI>&& geometry, bool noNotify) = 0;
    // Transforms the geometry after the update notice: -103 without geometry
    // (nothing sent), -50 when the notice or the transform fails.
    virtual ETplReturn transform(const Numerix::Matrix4& matrix) = 0;
};

} // namespace Arbex
