#pragma once

#include <facetta/PolyShellI.h>

#include <numerix/PointT.h>

#include <memory>
#include <vector>

namespace Facetta {

class PolyLoopI;

// One region of faces around self-crossing lines of a mesh, chosen to be cut
// out and closed again. The loops belong to the shell's cache and stay valid
// while the region lives.
struct SelfCrossingRegion {
    // Points of every crossing line that runs through the region.
    std::vector<std::vector<Numerix::PointT<double, 3>>> lines;
    // Boundary loops of the region's faces, most vertices first.
    std::vector<PolyLoopI*> loops;
    // Open boundary chains found with the loops.
    int openCount = 0;
    // The region's faces.
    std::unique_ptr<PolyShellI> shell;
    // Cut out already.
    bool done = false;
    // Grown by merging with neighbouring regions.
    bool dilated = false;
};

} // namespace Facetta
