#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class ParameterizedPolyLineI;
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

    // An empty polyline owning a new empty cloud; the dimension is not checked.
    static PolyLineI* createPolyLine(const double* tolerance, int dimension);
    // A closed 3D polyline through the loop's vertices (coincident neighbours
    // skipped). With a zero distance tolerance the ring stays open, its two
    // ends at one place.
    static PolyLineI* createPolyLine(const PolyLoopI& loop, const double* tolerance);
    // An open 3D polyline along the loop between two positions (0 to vertex
    // count): inner takes the arc lo..hi, otherwise the arc through the start.
    static PolyLineI* createPolyLine(const PolyLoopI& loop, std::int32_t positionA, std::int32_t positionB,
                                     bool inner, const double* tolerance);
    // A deep copy that owns a copy of the source's cloud.
    static PolyLineI* createPolyLine(const PolyLineI& source, bool copyAttributes);
    // A polyline over the given cloud, which it refers to without owning.
    static PolyLineI* createPointCloudReferencePolyLine(const double* tolerance, PointCloudI* cloud,
                                                        const std::vector<std::int32_t>& ids);
    // A loop over the mesh with a copy of the ids (none when count <= 0).
    static PolyLoopI* createPolyLoop(PolyHedronI* mesh, int count, const std::int32_t* ids);
    static PolyLoopI* createPolyLoop(PolyHedronI* mesh, const std::vector<std::int32_t>& ids);
    // An empty parameterised polyline whose cloud reserves room for 100000 points.
    static ParameterizedPolyLineI* createParameterizedPolyLine(const double* tolerance, int dimension);
    // A closed 3D parameterised polyline through the loop; its parameters are
    // not valid until computeParameters.
    static ParameterizedPolyLineI* createParameterizedPolyLine(const PolyLoopI& loop, const double* tolerance);
    // A deep copy with parameters.
    static ParameterizedPolyLineI* createParameterizedPolyLine(const PolyLineI& source, bool copyAttributes);
    // Takes over the points; null unless the dimension is 2 or 3 and there are
    // two or more points with one parameter each.
    static ParameterizedPolyLineI* createParameterizedPolyLine(int dimension,
                                                               std::vector<Numerix::PointT<double, 3>>& points,
                                                               const std::vector<double>& parameters);
};

} // namespace Facetta
