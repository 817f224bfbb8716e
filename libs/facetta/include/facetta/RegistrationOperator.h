#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/RegistrationRecords.h>

#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// Rigid motions carrying one point set onto another. Source first, target
// second: the motion maps source onto target (target = R source + t), points
// as column vectors. Outputs are written only on status 0.
//
// Statuses: 0; -20 too few pairs, points or ids; -19 a decomposition or solve
// failed (or gave a non-finite motion); -1 a bad argument (a target list
// shorter than the source list, an id outside a list, lists of different
// length).
//
// A rotation vector is the unit rotation axis times half the rotation angle.
class FACETTA_EXPORT RegistrationOperator {
public:
    // 2D least-squares rigid motion of paired lists (pair k = source k,
    // target k), as a homogeneous 3x3 matrix with last row (0, 0, 1); always
    // a proper rotation, never a reflection. 0; -20 with fewer than 3 source
    // points; -1 when the target list is shorter than the source list.
    static int estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 2>>& source,
                                            const std::vector<Numerix::PointT<double, 2>>& target,
                                            Numerix::Matrix3& motion);

    // Unit-quaternion estimates. Over the valid pairs (-20 with fewer than 10).
    static int estimateTransformationMatrix(const std::vector<Registration::CorrespondS>& pairs,
                                            Numerix::Matrix4& motion);
    // Over paired lists (-20 with fewer than 3 source points).
    static int estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 3>>& source,
                                            const std::vector<Numerix::PointT<double, 3>>& target,
                                            Numerix::Matrix4& motion);
    // Over the pairs (source k, target k) of the ids (-20 with fewer than 3).
    static int estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 3>>& source,
                                            const std::vector<Numerix::PointT<double, 3>>& target,
                                            const std::vector<std::int32_t>& ids, Numerix::Matrix4& motion);
    // The rotation alone, as a rotation vector (zero for no rotation).
    static int estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 3>>& source,
                                            const std::vector<Numerix::PointT<double, 3>>& target,
                                            const std::vector<std::int32_t>& ids,
                                            Numerix::PointT<double, 3>& rotation);
    // About fixed pivots instead of the centroids: the motion carries the
    // source pivot onto the target pivot.
    static int estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 3>>& source,
                                            const Numerix::PointT<double, 3>& sourcePivot,
                                            const std::vector<Numerix::PointT<double, 3>>& target,
                                            const Numerix::PointT<double, 3>& targetPivot,
                                            const std::vector<std::int32_t>& ids, Numerix::Matrix4& motion);

    // Linearised point-to-plane estimate over the valid pairs and their target
    // normals (-20 for an empty list or fewer than 10 valid pairs). Unknowns
    // the normals do not constrain stay 0.
    static int estimateTransformationMatrixWithNormals(const std::vector<Registration::CorrespondS>& pairs,
                                                       Numerix::Matrix4& motion);

    // Rotation between paired direction vectors (no centroids); -1 when the
    // lists differ in length.
    static int estimateRotationByEdge(const std::vector<Numerix::PointT<double, 3>>& before,
                                      const std::vector<Numerix::PointT<double, 3>>& after,
                                      Numerix::PointT<double, 3>& rotation);

    // Rotation vector to rotation matrix; the identity below 2^-52.
    static void getRotationMatrix(const Numerix::PointT<double, 3>& rotation, Numerix::Matrix3& matrix);

    // Rigid iterative closest point. Each moves the source points in place,
    // multiplies every step's motion onto transform from the left, and writes
    // the next search radius back into radius (not below minRadius). pairs
    // holds the last iteration's pairs; tools are the search tools, one per
    // worker. 0 (converged or iteration limit reached; nothing done for a
    // limit below 1); -19 a failed estimate; -1 no tools.
    // Point-to-point.
    static int iterativeClosestPoint(int maxIteration, std::vector<Numerix::PointT<double, 3>>& source,
                                     const Registration::TargetPolyHedronInfoS& target, double& radius,
                                     double minRadius, double tolerance, bool rejectMarked,
                                     std::vector<Registration::CorrespondS>& pairs,
                                     std::vector<Registration::BVHNearestTraceToolS>& tools,
                                     Numerix::Matrix4& transform);
    static int iterativeClosestPoint(int maxIteration, std::vector<Numerix::PointT<double, 3>>& source,
                                     const Registration::TargetPointCloudInfoS& target, double& radius,
                                     double minRadius, double tolerance, bool rejectMarked,
                                     std::vector<Registration::CorrespondS>& pairs,
                                     std::vector<Registration::BVHNearestTraceToolS>& tools,
                                     Numerix::Matrix4& transform);
    // Point-to-plane.
    static int iterativeClosestPointWithNormals(int maxIteration, std::vector<Numerix::PointT<double, 3>>& source,
                                                const Registration::TargetPolyHedronInfoS& target, double& radius,
                                                double minRadius, double tolerance, bool rejectMarked,
                                                std::vector<Registration::CorrespondS>& pairs,
                                                std::vector<Registration::BVHNearestTraceToolS>& tools,
                                                Numerix::Matrix4& transform);
    static int iterativeClosestPointWithNormals(int maxIteration, std::vector<Numerix::PointT<double, 3>>& source,
                                                const Registration::TargetPointCloudInfoS& target, double& radius,
                                                double minRadius, double tolerance, bool rejectMarked,
                                                std::vector<Registration::CorrespondS>& pairs,
                                                std::vector<Registration::BVHNearestTraceToolS>& tools,
                                                Numerix::Matrix4& transform);
    // Point-to-plane with one point pinned to the plane through its start
    // (constraintPoint, constraintNormal); -19 also when a search finds fewer
    // than 10 valid pairs. Each iteration adds one copy of the pin per valid
    // pair; on return those copies are left in pairs not valid and without a
    // source point.
    static int constraintedIterativeClosestPointWithNormals(
        int maxIteration, std::vector<Numerix::PointT<double, 3>>& source,
        const Registration::TargetPointCloudInfoS& target, double& radius, double minRadius, double tolerance,
        bool rejectMarked, const Numerix::PointT<double, 3>& constraintPoint,
        const Numerix::PointT<double, 3>& constraintNormal, std::vector<Registration::CorrespondS>& pairs,
        std::vector<Registration::BVHNearestTraceToolS>& tools, Numerix::Matrix4& transform);
};

} // namespace Facetta
