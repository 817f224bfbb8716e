#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLoopI;

// Finds boundary vertices that lie on a boundary edge of some boundary loop
// without being one of its ends (open seams), and closes them by splitting the
// long edge or merging the vertex into the edge end it sits on. Use: set the
// mesh and the tolerance, optionally restrict the search to given loops,
// detect, read the status and results, optionally correct. The order of the
// virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyTjunctionCleanerI {
public:
    virtual ~PolyTjunctionCleanerI() = default;
    // The mesh (not owned) and its model tolerance.
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    virtual void setTolerance(double tolerance) = 0;
    // From now on detect searches only these loops (the pointers are copied;
    // the loops stay the caller's and must outlive the detection).
    virtual void setLoops(std::vector<PolyLoopI*>& loops) = 0;
    // Status through getStatus: 0 done, 256 stopped, -1 no mesh, -9 a mesh
    // query failed.
    virtual void detect(bool DetectOnSameLoop, bool ExcludeEndPoint, bool DetectSingularVertices) = 0;
    // Removes what the last detect found; the counter gets the number of
    // junctions removed. -14 before any completed detect.
    virtual void correct(std::int32_t* counter) = 0;
    virtual std::int32_t getStatus() = 0;
    // New loops copying the boundary loops that carry a junction edge; whoever
    // reads them takes them over (the next detect forgets them).
    virtual std::vector<PolyLoopI*>* getLoops() = 0;
    virtual std::size_t getNumberOfLoops() = 0;
    virtual std::vector<std::int32_t>* getTJVertices() = 0;
    virtual std::size_t getNumberOfTJVertices() = 0;
    // The edges correct will create, larger id first; the mesh is not changed.
    virtual std::vector<PolyEdgeS> getNewEdges() = 0;
    // Shells and loops of the last whole-mesh detection (-1 and -1 before).
    virtual void getNumberOfShellsAndLoops(std::int32_t* shells, std::int32_t* loops) = 0;
};

// A new cleaner owned by the caller; null when it cannot be made.
FACETTA_EXPORT PolyTjunctionCleanerI* createTjunctionCleaner();

} // namespace Facetta
