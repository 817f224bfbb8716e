#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/SelfCrossingRegion.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyHedronI;

// Removes the places where a mesh passes through itself by cutting them out:
// the faces around each crossing line form a region; removable regions are
// deleted and their boundary loops closed by the hole filler (or, for a
// single-loop region, shrunk away by collapsing its inner vertices).
//
// Statuses: 0 done, 1 a region was left because it is not removable, 2
// nothing to do (no crossing), -1 bad argument, -9 the hole filler failed, -10
// a tool could not be made, -14 no mesh set, 256 stopped on request, and the
// statuses of the crossing detection passed through. The order of the virtual
// operations is part of the binary contract.
class FACETTA_EXPORT SelfCrossingRemoverI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~SelfCrossingRemoverI() = default;
    // The mesh examined and edited (not owned); returns its model tolerance.
    // The regions must be selected again.
    virtual double setPolyHedron(PolyHedronI* mesh) = 0;
    // A region whose longest boundary loop has threshold vertices or more is
    // not removable; multi allows regions with several loops; neighbor is the
    // number of face rings within which touching regions merge (0: no
    // merging and no collapsing).
    virtual void setParameters(int threshold, bool multi, int neighbor) = 0;
    // Finds the crossing lines and selects the regions around them; option
    // chooses how far a region reaches beyond the crossed faces (0 to 4).
    virtual int detectIntersecton(int* regionCount, int option) = 0;
    virtual int getNumberOfCrossLines() = 0;
    // Points of one crossing line; empty for an index out of range.
    virtual std::vector<Point3> getCrossLinePoints(int index) = 0;
    // Selects the regions again from the last detection.
    virtual int selectRegion(int option, int* regionCount) = 0;
    virtual int getNumberOfRegions() = 0;
    // An empty region for an index out of range.
    virtual const SelfCrossingRegion& getRegion(int index) = 0;
    virtual bool isRemovable(const SelfCrossingRegion& region) = 0;
    // False for an index out of range.
    virtual bool isRemovable(int index) = 0;
    virtual const std::vector<SelfCrossingRegion>& getRegions() = 0;
    // Progress range (percent) of execute.
    virtual void setProgressRange(double start, double end) = 0;
    // With a region index, cuts out that region and fills it in the mesh;
    // without one, removes all removable regions in up to `iterations`
    // passes, detecting again after each. mesh null: the set mesh. options
    // (iterations entries, may be null) are the region options of the passes.
    virtual int execute(const int* regionIndex, PolyHedronI* mesh, int iterations, const int* options) = 0;
};

// A new remover owned by the caller.
FACETTA_EXPORT SelfCrossingRemoverI* createSelfCrossingRemover();

} // namespace Facetta
