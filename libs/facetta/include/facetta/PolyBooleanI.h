#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLineI;

// Union, difference (base minus operand) or intersection of two triangle
// meshes by dividing the faces crossed by the cross sections and removing
// what lies inside the other mesh. Works on copies: the base and the operand
// are never changed. Use: set the meshes and options, optionally
// detectIntersection to list the sections, then Execute, optionally leaving
// sections out by their index. One object serves one Execute. The order of
// the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyBooleanI {
public:
    virtual ~PolyBooleanI() = default;
    // The meshes are not owned; setting one discards sections kept from an
    // earlier detectIntersection.
    virtual void setBasePolyHedron(PolyHedronI* mesh) = 0;
    virtual void setOperandPolyHedron(PolyHedronI* mesh) = 0;
    // 0 union, 1 difference, 2 intersection.
    virtual void setOperation(int operation) = 0;
    virtual void setTolerance(double tolerance) = 0;
    // Radians; used where a straight section piece runs along a face edge.
    virtual void setAngleTolerance(double angle) = 0;
    // Keeps only the sections that bound a hole through the body along the
    // direction from the point: two of them, or one when mode is 1.
    virtual void setThroughHole(const double point[3], const double direction[3], int mode) = 0;
    virtual void setMergeOperand(bool merge) = 0;
    // The range into which the boolean's progress percentages are mapped.
    virtual void setProgressRange(double start, double end) = 0;
    // Fills polylines with one polyline per section, owned by the caller;
    // their indices are the ones Execute accepts as excluded. 0; 1 the meshes
    // do not meet; 2 no section closes or runs boundary to boundary; 256
    // stopped; -9 the section computation failed; -10 a polyline cannot be
    // made; -17 a mesh is not set.
    virtual int detectIntersection(std::vector<PolyLineI*>& polylines) = 0;
    // Runs the boolean; *result receives the new mesh (owned by the caller)
    // on 0, and the merged but uncleaned mesh when the seam clean-up fails.
    // excluded may be null.
    virtual int Execute(PolyHedronI** result, std::vector<int>* excluded) = 0;
    // Hands the chain polylines of the last section computation to the
    // caller, who owns them from then on.
    virtual void getSectionPolyLines(std::vector<PolyLineI*>& polylines) = 0;
    // The edges of the result lying on a section, larger id first.
    virtual void getSectionEdges(std::vector<PolyEdgeS>& edges) = 0;
};

// A new boolean with the defaults (union, tolerance 0.01, angle pi/12000,
// progress 0-100, through-hole mode 2 off, merge on), owned by the caller.
FACETTA_EXPORT PolyBooleanI* createPolyBoolean();

} // namespace Facetta
