#pragma once

#include <facetta/EdgeCrossPointS.h>
#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyHedronI;

// Refines a triangle mesh on curved Nagata patches built from its corners and
// smoothed vertex normals: flat areas stay flat, sharp edges stay sharp.
// One run per object: create, setPolyHedron, setSubdivisionFaces, the other
// setters, execute, delete. Every scalar option must be set before execute.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyNagataSubDividerI {
public:
    virtual ~PolyNagataSubDividerI();

    // The mesh to refine (read only, not owned); empties the face selection.
    virtual void setPolyHedron(const PolyHedronI* mesh) = 0;
    // The selection of the area and cut-line modes.
    virtual void setSubdivisionFaces(const std::vector<int>& faceIds) = 0;
    // View direction of the cut-line mode.
    virtual void setViewVector(const Numerix::PointT<double, 3>& view) = 0;
    // Crossings of the cut line with face edges.
    virtual void setSelectInfo(const std::vector<EdgeCrossPointS>& crossings) = 0;
    // Largest division number of an edge (adaptive), division number of every
    // edge (uniform) or of the target edges (area and cut-line modes).
    virtual void setMaxDivisionNumber(int count) = 0;
    // Mode: 1 uniform, 0 adaptive, -1 selected area, -2 cut line. The flag
    // (move new edge points to the crossing depth) is taken only with -2.
    virtual void setUniformFlag(int mode, bool crossDepth) = 0;
    // Angle step of the adaptive division counts, degrees.
    virtual void setStepAngle(double degrees) = 0;
    virtual void setSubdivisionFaces(const std::vector<long>& faceIds) = 0;
    // Normals that differ by more belong to different smooth fans, degrees.
    virtual void setSEAngle(double degrees) = 0;
    // Flatness limit of plane areas and straight outline runs, degrees.
    virtual void setPlaneAngle(double degrees) = 0;
    // Distance under which two new vertices are one; the second is only traced.
    virtual void setTolerances(double distance, double second) = 0;
    // Stores the new mesh in *output (the caller owns it; parameterised when
    // the input is) and runs. 0 done, 1 stopped on request, 2 adaptive mode
    // found nothing to divide, 3 area modes found no target edge, -1 empty
    // selection, -9 failed normals, bad mode or no face, -10 no output mesh.
    virtual int execute(PolyHedronI** output) = 0;
};

// A new subdivider, owned by the caller; null when it cannot be allocated.
FACETTA_EXPORT PolyNagataSubDividerI* createNagataSubDivider();

} // namespace Facetta
