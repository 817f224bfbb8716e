#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyHedronI.h>

#include <numerix/PointT.h>
#include <vectora/GeometricI.h>
#include <vectora/ResultI.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Facetta {

// Result of a UV mapper: the surface (owned until taken), its parameter ranges,
// the mapped vertices with their UV points, the source-to-copy vertex map and the scale.
class FACETTA_EXPORT ResultUVMappingI : public ResultI {
public:
    // false (argument untouched) when no surface is held.
    virtual bool takeSurface(std::unique_ptr<Vectora::GeometricI>& surface) = 0;
    virtual void getURange(double& lower, double& upper) const = 0;
    virtual void getVRange(double& lower, double& upper) const = 0;
    virtual void getVertexIds(std::vector<std::int32_t>& vertexIds) const = 0;
    virtual void getVertexMap(IdMap& vertexMap) const = 0;
    virtual void getUVPoints(std::vector<Numerix::PointT<double, 2>>& points) const = 0;
    virtual double getScale() const = 0;
};

} // namespace Facetta
