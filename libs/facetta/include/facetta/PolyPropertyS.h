#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyLidS.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace Facetta {

class PointCloudI;

// Measured properties of a mesh, a shell or a face selection. A plain record
// owned by the caller; copies are deep except for pointCloud.
struct FACETTA_EXPORT PolyPropertyS {
    double volume = 0.0; // sum of signed tetrahedra about referencePoint
    double area = 0.0;
    Numerix::PointT<double, 3> surfaceCenter;  // area-weighted centre of the faces
    Numerix::PointT<double, 3> gravityCenter;  // volume centre when solid, else surfaceCenter
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    Numerix::PointT<double, 3> size; // box extents
    double meanEdgeLength = 0.0;
    double maxEdgeLength = 0.0;
    double minEdgeLength = 0.0;
    std::int32_t numberOfFaces = 0;
    std::int32_t numberOfShells = 0;
    std::vector<std::vector<std::int32_t>> boundaryLoops; // closed boundary loops, vertex ids in loop order
    std::vector<std::pair<std::int32_t, std::int32_t>> openEdges; // edges of boundary chains that do not close
    std::int32_t numberOfEdges = 0;
    bool isSolid = false;
    Numerix::PointT<double, 3> referencePoint; // apex of the signed volumes
    double totalLidVolume = 0.0;
    double totalLidArea = 0.0;
    std::vector<PolyLidS> lids; // one per entry of boundaryLoops
    PointCloudI* pointCloud = nullptr; // vertex cloud of the measured mesh; not owned

    // Back to the initial state; pointCloud is kept.
    void reset();
    // Fills lids, totalLidVolume and totalLidArea from boundaryLoops,
    // pointCloud and referencePoint.
    void lidVolume();
    // Whether the box was ever set, i.e. the record holds a result.
    bool isComputed() const;
};

} // namespace Facetta
