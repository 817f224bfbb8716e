#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyProgressManagerI;
class ResultRemeshingI;
struct SubPolyS;

// Compares the face attribute values of two faces; a feature line is drawn
// between the faces where it answers false (an equality test, for example).
using RemeshFeatureComparator = bool (*)(const int*, const int*);

// The isotropic remesher: rebuilds a mesh, or a region of it, towards a target
// edge length on a copy of the input. Setters refuse out-of-range values with
// false and keep the previous value. The order of the virtual operations is
// part of the binary contract.
class FACETTA_EXPORT RemesherI {
public:
    virtual ~RemesherI();
    // The region: its mesh (the caller's) and a copy of its face list.
    virtual void setTargetPolygon(SubPolyS& region) = 0;
    // The whole mesh (the caller's).
    virtual void setTargetPolygon(PolyHedronI* mesh) = 0;
    // > 0.
    virtual bool setTargetUpperEdgeLength(double length) = 0;
    // > 0; there is no default, so it must be set before execute.
    virtual bool setTargetLowerEdgeLength(double length) = 0;
    // 0 <= weight < 1.
    virtual bool setRelaxationWeight(double weight) = 0;
    // angle >= 0; unit 0 degrees, 1 radians.
    virtual bool setFeatureAngle(double angle, int unit) = 0;
    virtual void setCollapseOnFeature(int flag) = 0;
    virtual void setKeepBoundary(int keepVertices, int keepEdges) = 0;
    virtual void setFeatureAttribute(int attributeId, RemeshFeatureComparator comparator) = 0;
    // Vertex kinds per point slot and the feature edges of the input.
    virtual int getFeatures(std::vector<int>& vertexKinds, std::vector<PolyEdgeS>& featureEdges) = 0;
    // 0 < threshold <= 1; there is no default, so it must be set before execute.
    virtual bool setDiffusionThreshold(double threshold) = 0;
    // Two values, both > 0.
    virtual bool setTolerances(const double* tolerances) = 0;
    // > 0.
    virtual bool setIterationCount(int count) = 0;
    // A new result holder owned by the caller (null when it cannot be made);
    // its status is negative and it holds no mesh when the run failed.
    virtual ResultRemeshingI* execute(PolyProgressManagerI* sink) = 0;
};

// A new remesher with the default options, deleted by the caller through the
// virtual destructor; null when it cannot be allocated.
FACETTA_EXPORT RemesherI* createRemesher();

} // namespace Facetta
