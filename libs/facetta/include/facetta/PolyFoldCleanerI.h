#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Finds folded parts of a mesh, where the surface turns back on itself so that
// the two faces on an edge have nearly opposite normals, and repairs them by
// deleting the folded faces and stitching the gap shut. Set the mesh and the
// parameters, detect, read the status and the folded faces, optionally
// correct and read the status again. Statuses: 0 done, -1 no mesh, -9 a step
// failed, -14 correct before a completed detection, 256 stopped on request.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyFoldCleanerI {
public:
    virtual ~PolyFoldCleanerI() = default;
    // The mesh examined and edited (not owned).
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    // Fold angle in degrees between the normals of an edge's two faces (150
    // by default; 179.985 or more acts as 179.985), and whether the two sides
    // of a fold must lie within one ring of each other to be zipped.
    virtual void setParameter(double angle, bool oneRing) = 0;
    // When not empty, the only edges a full detection examines.
    virtual void setTargetEdges(const std::vector<PolyEdgeS>& edges) = 0;
    // Finds the folded areas. After a detection that found areas, the next
    // one examines only the edges around them.
    virtual void detect() = 0;
    // Removes the folded areas of the last detection, stitches the gaps and
    // detects and repairs again, up to nine more times.
    virtual void correct() = 0;
    virtual int getStatus() = 0;
    virtual int getNumberOfFoldedFaces() = 0;
    // The folded faces of each area of the last detection.
    virtual std::vector<std::vector<std::int32_t>> getFoldedFaces() = 0;
    // Vertex lists of the fold boundaries left unresolved; a closed one
    // repeats its first vertex at the end.
    virtual const std::vector<std::vector<std::int32_t>>& getNgBoundaries() = 0;
};

// A new cleaner owned by the caller; null when it cannot be made.
FACETTA_EXPORT PolyFoldCleanerI* createFoldCleaner();

} // namespace Facetta
