#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/Matrix3.h>
#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Rigid motions carrying one point set onto another. Source first, target
// second: the motion maps source onto target (target = R source + t).
class FACETTA_EXPORT RegistrationOperator {
public:
    // 2D least-squares rigid motion of paired lists (pair k = source k,
    // target k), as a homogeneous 3x3 matrix with last row (0, 0, 1); always
    // a proper rotation, never a reflection. 0; -20 with fewer than 3 source
    // points; -1 when the target list is shorter than the source list.
    // The motion is written only on success.
    static int estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 2>>& source,
                                            const std::vector<Numerix::PointT<double, 2>>& target,
                                            Numerix::Matrix3& motion);
};

} // namespace Facetta
