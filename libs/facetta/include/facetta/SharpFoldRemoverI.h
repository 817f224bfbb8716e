#pragma once

#include <facetta/FacettaExport.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLineI;
class PolyShellI;
struct SubPolyS;

// Finds sharp folds (interior edges whose faces turn by more than the fold
// angle against each other), joins them into convex and concave ridge lines
// and removes them by collapsing ridge vertices onto neighbours.
//
// Statuses: 0 success; 1 detect found nothing, or correct had nothing to do;
// -1 setMode rejected its arguments; -10 a helper of the detection was not
// made; -14 no target; 256 a stop was requested through the progress sink.
//
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT SharpFoldRemoverI {
public:
    // Deletes the ridge lines.
    virtual ~SharpFoldRemoverI() = default;
    // Targets: the mesh (not owned) and the faces whose edges are inspected.
    virtual void setPolyShell(const PolyShellI& shell) = 0;
    virtual void setSubPoly(const SubPolyS& subPoly) = 0;
    // The whole mesh as it is now.
    virtual void setPolyHedron(PolyHedronI& mesh) = 0;
    // mode 0 concave only, 1 convex only, 2 both; fold angle in degrees,
    // strictly between 0 and 180. -1 (nothing changed) otherwise.
    virtual int setMode(int mode, double foldAngle) = 0;
    virtual void setProgressRange(double start, double end) = 0;
    // count receives the number of ridge lines found (0 found, 1 none).
    virtual int detect(int& count) = 0;
    // Ridge lines of the latest detection over the mesh's cloud, owned by the
    // remover until the next detection.
    virtual const std::vector<PolyLineI*>& getConvexLines() const = 0;
    virtual const std::vector<PolyLineI*>& getConcaveLines() const = 0;
    // Unfolds the ridges of the latest detection in the mesh (null: the
    // target mesh; another mesh must be a copy of it with the same ids);
    // remaining receives the ridge lines left. Iteration mode repeats the
    // passes while vertices collapse; planarizer mode then also collapses
    // interior ridge vertices whose surroundings lie along the fold.
    virtual int correct(int& remaining, bool iterationMode, PolyHedronI* mesh, bool planarizerMode) = 0;
};

// A new remover owned by the caller; null when it cannot be made.
FACETTA_EXPORT SharpFoldRemoverI* createSharpFoldRemover();

} // namespace Facetta
