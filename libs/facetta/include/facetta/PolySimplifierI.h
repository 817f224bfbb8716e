#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyHedronI;
class ResultSimplificationI;

// The quadric-error simplifier: removes faces of a triangle mesh by repeated
// edge collapse, cheapest merged vertex first, until a face count, a
// reduction rate or a distance tolerance says stop. One mesh and one run per
// object; the caller deletes it through this interface.
class FACETTA_EXPORT PolySimplifierI {
public:
    virtual ~PolySimplifierI();

    // The mesh to simplify in place (not owned); call once, before execute.
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    // Percent of the faces to remove (rate mode).
    virtual void setReductionRate(double percent) = 0;
    // Face count to reach (count mode); kept as a floor for the tolerance mode.
    virtual void setTargetFaceNumber(int count) = 0;
    // Largest distance from the input surface (tolerance mode).
    virtual void setTolerance(double tolerance) = 0;
    // Only these edges become candidates; empty means every edge.
    virtual void setTargetEdges(const std::unordered_set<PolyEdgeS>& edges) = 0;
    // UV seams to keep.
    virtual void setUVSeamEdges(const std::unordered_set<PolyEdgeS>& edges) = 0;
    // Face quality below which a collapse is refused; 0 switches the test off.
    virtual void setFlatThreshold(double threshold) = 0;
    // Extra weight of the quadrics near feature lines; 0 switches it off.
    virtual void setFeatureWeightLevel(int level) = 0;
    // Feature angle in degrees.
    virtual void setFeatureAngle(double degrees) = 0;
    // Time limit in seconds; 0 means none.
    virtual void setTimeLimit(double seconds) = 0;
    virtual void setMaxPassCount(double count) = 0;
    // Runs the decimation; never null, the caller deletes the result.
    // Statuses: 0 done, 1 ended above the target, 2 time limit, 3 too many
    // UV or material deferrals, 256 stopped, -1 target above the face count,
    // -9 set-up or run failure, -14 no mesh or no mode.
    virtual ResultSimplificationI* execute() = 0;
    // Appends, centre after centre, the ids of the vertices inside the sphere
    // of the given diameter around each centre.
    virtual void collectVertciesInSphere(double diameter, std::vector<Numerix::PointT<double, 3>> centres,
                                         std::vector<std::int32_t>& vertexIds) = 0;
    // Positions of the feature vertices, ascending by vertex id.
    virtual void getFeatures(std::vector<Numerix::PointT<double, 3>>& points) = 0;
    // One tolerance per point slot (tolerance mode); a negative value keeps
    // the vertex out of the region to simplify.
    virtual void setTolerances(std::vector<double> tolerances) = 0;
    // Largest distance from an effective vertex of `from` to the faces of `to`
    // found within 2 x radius; 0 when none is found.
    virtual double getMaxDistance(const PolyHedronI& from, const PolyHedronI& to, double radius) = 0;
    virtual int getState() const = 0;
    virtual PolyHedronI* getPolyHedron() const = 0;
};

// A new simplifier with the default options, owned by the caller.
FACETTA_EXPORT PolySimplifierI* createSimplifier();

} // namespace Facetta
