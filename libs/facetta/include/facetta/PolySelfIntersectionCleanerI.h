#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Finds where a triangle mesh passes through itself: pairs of its triangles
// that cross, or coplanar triangles that overlap. detect records each pair
// with its segment, merges the segment ends into distinct intersection points
// and chains the segments into intersection lines; correct builds the lines
// into the mesh as edges and separates the meeting sheets.
//
// Set the mesh and the parameters, detect, read the status and the results,
// optionally correct and read them again. The operations return nothing; the
// outcome is read with getStatus (0 done, -1 no mesh, -9 a step failed, -10 a
// tool could not be made, -14 correct before a detection, 256 stopped on
// request). The order of the virtual operations is part of the binary
// contract.
class FACETTA_EXPORT PolySelfIntersectionCleanerI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~PolySelfIntersectionCleanerI() = default;
    // The mesh examined and edited (not owned); empties the target list and
    // forgets the excluded faces.
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    // Faces to examine (copied; empty: every face) and faces never examined
    // nor reported (not copied; may be null).
    virtual void setTargetFaces(const std::vector<std::int32_t>& faceIds,
                                std::unordered_set<std::int32_t>* excludedFaces) = 0;
    // Tolerance; 0 or less makes detect use 1e-6 of the box diagonal.
    virtual void setEpsilon(double epsilon) = 0;
    // Shells the correction may drop have at most this many faces.
    virtual void setFaceNumber(int faceNumber) = 0;
    // progressRange: start and end percent of the progress reports, or null.
    virtual void detect(const double* progressRange) = 0;
    // Builds the intersection lines into the mesh; excluded edges name
    // segments left out (may be null), fill faces go to the non-manifold step
    // (may be null).
    virtual void correct(bool removeFlatShell, bool adjust, std::unordered_set<PolyEdgeS>* excludedEdges,
                         std::vector<std::int32_t>* fillFaces) = 0;
    // The same without adjustment, excluded edges or fill faces, and without
    // the shell analysis before the mesh changes.
    virtual void correct(bool removeFlatShell) = 0;
    virtual const std::vector<std::int32_t>& getModifiedVertices() = 0;
    virtual const std::vector<PolyEdgeS>& getSingularEdges() = 0;
    // Vertex touched by the correction's cut -> the vertex it was copied from.
    virtual const std::unordered_map<std::int32_t, std::int32_t>& getVertexOrigins() = 0;
    // New face -> the face of the detected mesh it was cut from.
    virtual const std::unordered_map<std::int32_t, std::int32_t>& getFaceOrigins() = 0;
    virtual int getStatus() = 0;
    virtual const std::vector<Point3>& getIntersectPoints() = 0;
    // Chains of intersection point indices; a closed chain repeats its first.
    virtual const std::vector<std::vector<std::int32_t>>& getIntersectLines() = 0;
    // Per line, the faces it crosses (sorted).
    virtual std::vector<std::vector<std::int32_t>> getFacesOfIntersectLines() = 0;
    // Per line, the mesh vertices of its points (valid after a correction).
    virtual std::vector<std::vector<std::int32_t>> getVerticesOfIntersectLines() = 0;
    // Number of distinct faces in all pairs.
    virtual int getNumberOfIntersectFaces() = 0;
};

// A new cleaner owned by the caller.
FACETTA_EXPORT PolySelfIntersectionCleanerI* createSelfIntersectionCleaner();

} // namespace Facetta
