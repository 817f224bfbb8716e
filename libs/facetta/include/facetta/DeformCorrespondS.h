#pragma once

#include <numerix/PointT.h>

namespace Facetta {

// One deformation constraint of the non-rigid registration: a point before
// the deformation and where it must go.
struct DeformCorrespondS {
    bool valid = false;
    Numerix::PointT<double, 3> source;
    Numerix::PointT<double, 3> target;
};

} // namespace Facetta
