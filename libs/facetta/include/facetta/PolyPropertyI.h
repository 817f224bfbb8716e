#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyPropertyS.h>
#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyProgressManagerI;
class PolyShellI;
struct SubPolyS;

// Property calculator bound to one mesh (not owned, must stay unchanged while
// the calculator lives). Results of the whole-mesh and per-shell calls are
// kept, so asking again is free. Statuses: 0 solid, 1 open, 256 stopped by
// the progress sink, -9 a step failed (-1 for a selection of another mesh).
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyPropertyI {
public:
    virtual ~PolyPropertyI() = default;

    // One record per shell (0, 256 or -9). Given shells (of the same mesh)
    // are measured instead of those the mesh finds.
    virtual int calculate(std::vector<PolyPropertyS>& properties, PolyProgressManagerI* progress = nullptr,
                          std::vector<PolyShellI*>* shells = nullptr) = 0;
    // The selected faces of the mesh; the calculator's results are not changed.
    virtual int calculate(const SubPolyS& subPoly, PolyPropertyS& property,
                          PolyProgressManagerI* progress = nullptr) = 0;
    // The whole mesh.
    virtual int calculate(PolyPropertyS& property, PolyProgressManagerI* progress = nullptr,
                          std::vector<PolyShellI*>* shells = nullptr) = 0;

    // Sums several records into one: 0 when all are solid, 1 otherwise, -9
    // (record reset) for an empty list.
    static int combineProperty(const std::vector<PolyPropertyS>& properties, PolyPropertyS& property);
    // Centre of gravity of a closed mesh, else the centre of its surface.
    static Numerix::PointT<double, 3> getGravityCenter(const PolyHedronI& mesh);
};

// A new calculator for the mesh, deleted by the caller.
FACETTA_EXPORT PolyPropertyI* createPolyProperty(const PolyHedronI& mesh);

} // namespace Facetta
