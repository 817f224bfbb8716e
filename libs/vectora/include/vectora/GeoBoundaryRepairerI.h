#pragma once

#include <memory>
#include <vector>

#include <numerix/RangeT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveI;
class GeoSurfaceFunctionI;
class GeoSurfaceI;

// Closes a boundary loop of uv curves in place: each junction whose ends miss
// each other is kept, cut or extended to where the tangents meet, has a tip
// moved onto a point, or gets a straight uv bridge across a wide gap.
class VECTORA_EXPORT GeoBoundaryRepairerI {
public:
    virtual ~GeoBoundaryRepairerI();
    virtual bool setDistanceTolerance(double tolerance) = 0;
    virtual void enableCurveInsertion(bool on) = 0;
    // The input curves stay as they are; `replacements` receives, per entry
    // of the repaired loop, the new curve taking an input curve's place (null
    // where it stays) and the bridges. Ranges and flags are updated.
    virtual int execute(const GeoSurfaceFunctionI& surface, const std::vector<GeoCurveI*>& curves,
                        std::vector<int>& reversed, std::vector<Numerix::RangeT<double>>& ranges,
                        std::vector<std::unique_ptr<GeoCurveI>>& replacements, std::vector<bool>* inserted) = 0;
    // Repairs the caller's loop itself: replaced curves are destroyed and
    // bridges inserted; on failure the loop is left exactly as it was.
    virtual int execute(const GeoSurfaceI& surface, std::vector<std::unique_ptr<GeoCurveI>>& curves,
                        std::vector<Numerix::RangeT<double>>& ranges, std::vector<int>& reversed,
                        std::vector<bool>* inserted) = 0;

    // Null when the allocation fails.
    static std::unique_ptr<GeoBoundaryRepairerI> create();
    static GeoBoundaryRepairerI* createBoundaryRepairer();
};

} // namespace Vectora
