// The rigid iterative-closest-point statics over a mesh or a point cloud.
#include <facetta/RegistrationOperator.h>

#include "registration/IcpLoops.h"
#include "registration/RegistrationInnerOperator.h"

namespace Facetta {

using Registration::BVHNearestTraceToolS;
using Registration::CorrespondS;
using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr const char* kPointName = "Facetta::RegistrationOperator::iterativeClosestPoint";
constexpr const char* kPlaneName = "Facetta::RegistrationOperator::iterativeClosestPointWithNormals";
constexpr const char* kPinnedName = "Facetta::RegistrationOperator::constraintedIterativeClosestPointWithNormals";

template <class Target>
int runPointToPoint(Registration::IcpLines lines, int maxIteration, std::vector<Point3>& source,
                    const Target& target, double& radius, double minRadius, double tolerance, bool rejectMarked,
                    std::vector<CorrespondS>& pairs, std::vector<BVHNearestTraceToolS>& tools,
                    Numerix::Matrix4& transform) {
    TraceScope trace(kPointName);
    const int status = Registration::pointToPointLoop(
        trace, lines, maxIteration, source, radius, minRadius, tolerance, pairs, transform,
        [&](std::vector<CorrespondS>& out) {
            return RegistrationInnerOperator::getCorrespondences(source, target, radius, rejectMarked, tools, out);
        });
    return status;
}

template <class Target>
int runPointToPlane(Registration::IcpLines lines, int maxIteration, std::vector<Point3>& source,
                    const Target& target, double& radius, double minRadius, double tolerance, bool rejectMarked,
                    std::vector<CorrespondS>& pairs, std::vector<BVHNearestTraceToolS>& tools,
                    Numerix::Matrix4& transform) {
    TraceScope trace(kPlaneName);
    const int status = Registration::pointToPlaneLoop(
        trace, lines, maxIteration, source, radius, minRadius, tolerance, pairs, transform,
        [&](std::vector<CorrespondS>& out) {
            return RegistrationInnerOperator::getCorrespondences(source, target, radius, rejectMarked, tools, out);
        },
        [](std::vector<CorrespondS>&) { return 0; },
        [&](const std::vector<CorrespondS>& in, Numerix::Matrix4& motion) {
            return Registration::estimateWithNormals(trace, lines.estimate, in, motion);
        },
        [](const Numerix::Matrix4&) {});
    return trace.result(status);
}

} // namespace

int RegistrationOperator::iterativeClosestPoint(int maxIteration, std::vector<Point3>& source,
                                                const Registration::TargetPolyHedronInfoS& target, double& radius,
                                                double minRadius, double tolerance, bool rejectMarked,
                                                std::vector<CorrespondS>& pairs,
                                                std::vector<BVHNearestTraceToolS>& tools,
                                                Numerix::Matrix4& transform) {
    return runPointToPoint({77, 109}, maxIteration, source, target, radius, minRadius, tolerance, rejectMarked, pairs,
                           tools, transform);
}

int RegistrationOperator::iterativeClosestPoint(int maxIteration, std::vector<Point3>& source,
                                                const Registration::TargetPointCloudInfoS& target, double& radius,
                                                double minRadius, double tolerance, bool rejectMarked,
                                                std::vector<CorrespondS>& pairs,
                                                std::vector<BVHNearestTraceToolS>& tools,
                                                Numerix::Matrix4& transform) {
    return runPointToPoint({203, 235}, maxIteration, source, target, radius, minRadius, tolerance, rejectMarked,
                           pairs, tools, transform);
}

int RegistrationOperator::iterativeClosestPointWithNormals(int maxIteration, std::vector<Point3>& source,
                                                           const Registration::TargetPolyHedronInfoS& target,
                                                           double& radius, double minRadius, double tolerance,
                                                           bool rejectMarked, std::vector<CorrespondS>& pairs,
                                                           std::vector<BVHNearestTraceToolS>& tools,
                                                           Numerix::Matrix4& transform) {
    return runPointToPlane({330, 362}, maxIteration, source, target, radius, minRadius, tolerance, rejectMarked,
                           pairs, tools, transform);
}

int RegistrationOperator::iterativeClosestPointWithNormals(int maxIteration, std::vector<Point3>& source,
                                                           const Registration::TargetPointCloudInfoS& target,
                                                           double& radius, double minRadius, double tolerance,
                                                           bool rejectMarked, std::vector<CorrespondS>& pairs,
                                                           std::vector<BVHNearestTraceToolS>& tools,
                                                           Numerix::Matrix4& transform) {
    return runPointToPlane({461, 493}, maxIteration, source, target, radius, minRadius, tolerance, rejectMarked,
                           pairs, tools, transform);
}

int RegistrationOperator::constraintedIterativeClosestPointWithNormals(
    int maxIteration, std::vector<Point3>& source, const Registration::TargetPointCloudInfoS& target, double& radius,
    double minRadius, double tolerance, bool rejectMarked, const Point3& constraintPoint,
    const Point3& constraintNormal, std::vector<CorrespondS>& pairs, std::vector<BVHNearestTraceToolS>& tools,
    Numerix::Matrix4& transform) {
    TraceScope trace(kPinnedName);
    // The pinned point moves with the sources and is pulled back onto the
    // plane through its start.
    Point3 pinned = constraintPoint;
    CorrespondS pin;
    pin.isValid = true;
    pin.sourcePoint = &pinned;
    pin.targetPoint = constraintPoint;
    pin.targetNormal = constraintNormal;
    const int status = Registration::pointToPlaneLoop(
        trace, {611, 660}, maxIteration, source, radius, minRadius, tolerance, pairs, transform,
        [&](std::vector<CorrespondS>& out) {
            return RegistrationInnerOperator::getCorrespondences(source, target, radius, rejectMarked, tools, out);
        },
        [&](std::vector<CorrespondS>& in) {
            std::size_t valid = 0;
            for (const CorrespondS& c : in)
                if (c.isValid) ++valid;
            if (in.empty() || valid < 10) return static_cast<int>(ePolyDegenerate);
            // The pin weighs as much as all found pairs together.
            in.insert(in.end(), valid, pin);
            return 0;
        },
        [&](const std::vector<CorrespondS>& in, Numerix::Matrix4& motion) {
            return Registration::estimateWithNormals(trace, 660, in, motion);
        },
        [&](const Numerix::Matrix4& motion) {
            Point3 moved;
            Numerix::MathematicalOperator::movePoint(moved, motion, pinned);
            pinned = moved;
        });
    // The pin copies point at this call's own moving point: leave none of
    // them usable once it is gone.
    for (CorrespondS& c : pairs)
        if (c.sourcePoint == &pinned) {
            c.sourcePoint = nullptr;
            c.isValid = false;
        }
    return trace.result(status);
}

} // namespace Facetta
