#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Finds where a mesh stops being a 2-manifold (vertices whose faces form
// several fans, edges of three or more faces) and cuts it apart there. Set the
// mesh and the settings, detect, read the singularities, then correct; every
// operation except the getters writes the status (0 done, -1 no mesh, -9 a
// step failed, -10 a tool could not be made, -14 called out of order, 256
// stopped on request). The order of the virtual operations is part of the
// binary contract.
class FACETTA_EXPORT PolyNonManifoldCleanerI {
public:
    virtual ~PolyNonManifoldCleanerI() = default;
    // The mesh examined and edited (not owned); a parameterised mesh has its
    // faces rewired on its 3D mesh. A new mesh needs a new detection.
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    // Vertices to examine (not copied; null: every vertex).
    virtual void setTargetVertices(std::vector<std::int32_t>* vertexIds) = 0;
    // Snapping and shifting distance; 0 or less picks 1e-6 of the box diagonal.
    virtual void setEpsilon(double epsilon) = 0;
    // Whether the geometric adjustment moves only copies of singular vertices.
    virtual void setShiftSingularVerticesOnly(bool only) = 0;
    // Whether correct with adjustGeometry replaces short isolated singular
    // edges by filled holes instead of cutting there.
    virtual void setRepairIsolatedEdges(bool repair) = 0;
    // Shell index of every face, largest shell first.
    virtual void createShellMap() = 0;
    // Data of a self-intersection split (pointers not owned; fill faces copied).
    virtual void setSelfIntersectionData(const std::unordered_map<std::int32_t, std::int32_t>* faceOrigins,
                                         const std::unordered_map<std::int32_t, std::vector<std::int32_t>>* faceAdjacency,
                                         const std::vector<std::int32_t>* fillFaces,
                                         const std::unordered_set<std::int32_t>* excludedFaces) = 0;
    virtual void detect(bool respectOrientation) = 0;
    // Cuts singular vertices and edges apart, splits inconsistently oriented
    // edges, zips slits, stitches coincident boundary edges; with
    // adjustGeometry also repairs isolated edges and moves the copies apart.
    virtual void correct(bool adjustGeometry) = 0;
    virtual void correctForSelfIntersection(int faceNumber, bool adjustGeometry, bool removeFlatShell) = 0;
    // Every vertex the last cut touched (sources and copies), ascending.
    virtual void getModifiedVertices(std::vector<std::int32_t>& vertexIds) = 0;
    virtual int getStatus() = 0;
    virtual void getNumberOfSingularities(int& edges, int& vertices) = 0;
    // Sorted, the larger id first in each edge.
    virtual void getSingularEdges(std::vector<PolyEdgeS>& edges) = 0;
    // Singular vertices that are not end points of singular edges.
    virtual void getSingularVertices(std::vector<std::int32_t>& vertexIds) = 0;
    // Vertex touched by the last cut -> the vertex it was copied from (itself
    // for a source).
    virtual const std::unordered_map<std::int32_t, std::int32_t>& getVertexOrigins() = 0;
};

// A new cleaner owned by the caller; null when it cannot be made.
FACETTA_EXPORT PolyNonManifoldCleanerI* createNonManifoldCleaner();

} // namespace Facetta
