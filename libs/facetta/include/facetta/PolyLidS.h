#pragma once

#include <numerix/PointT.h>

namespace Facetta {

// A lid over one boundary loop: the fan of triangles from the loop's centre
// to its edges, oriented to close the hole.
struct PolyLidS {
    Numerix::PointT<double, 3> center; // apex of the fan
    Numerix::PointT<double, 3> normal; // normal of the loop's least-squares plane
    double volume = 0.0;               // volume the lid adds about the record's reference point
    double area = 0.0;                 // lid area, with the sign of volume
    bool enclosesCenter = false;       // the loop winds around its centre
};

} // namespace Facetta
