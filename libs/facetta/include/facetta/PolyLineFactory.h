#pragma once

#include <facetta/FacettaExport.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;
class PolyHedronI;
class PolyLineI;
class PolyLoopI;

// Makers of polylines and loops; every object is owned by the caller, null on
// failure. Tolerance pairs are (distance tolerance, angle tolerance) and copied.
class FACETTA_EXPORT PolyLineFactory {
public:
    PolyLineFactory& operator=(const PolyLineFactory&) { return *this; }
    PolyLineFactory& operator=(PolyLineFactory&&) { return *this; }

    // A polyline over the given cloud, which it refers to without owning.
    static PolyLineI* createPointCloudReferencePolyLine(const double* tolerance, PointCloudI* cloud,
                                                        const std::vector<std::int32_t>& ids);
    // A loop over the mesh with a copy of the ids (none when count <= 0).
    static PolyLoopI* createPolyLoop(PolyHedronI* mesh, int count, const std::int32_t* ids);
    static PolyLoopI* createPolyLoop(PolyHedronI* mesh, const std::vector<std::int32_t>& ids);
};

} // namespace Facetta
