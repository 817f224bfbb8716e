// Rigid registration of the sampled source points onto the target mesh.
#include "registration/PolyRegistrator.h"

#include "registration/IcpLoops.h"

#include <facetta/EPolyReturn.h>
#include <facetta/RegistrationOperator.h>

#include "mesh/TraceScope.h"

#include <numerix/MathematicalOperator.h>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cfloat>

namespace Facetta {

namespace {

constexpr const char* kRigidName = "Facetta::PolyRegistrator::executeRigidRegistration";
constexpr const char* kNormalName = "Facetta::PolyRegistrator::executeRigidRegistrationWithNormal";

} // namespace

int PolyRegistrator::executeRigidRegistration(const std::vector<int>& samples, const SourceDataPaketS& source,
                                              const TargetDataPaketS& target, const RegistratorSettingS& settings,
                                              double& radius, double minRadius, Tools& tools,
                                              Numerix::Matrix4& accumulated) {
    accumulated.identity();
    std::vector<Point3> points;
    points.reserve(samples.size());
    for (const int s : samples) {
        if (s < 0 || static_cast<std::size_t>(s) >= source.points.size()) return ePolyBadArgument;
        points.push_back(source.points[static_cast<std::size_t>(s)]);
    }
    const int n = settings.maxIteration, half = std::max(1, n / 2);
    Pairs pairs;
    int status = executeRigidRegistration(half, points, target, radius, minRadius, settings.threshold, false, pairs,
                                          tools, accumulated);
    if (status != 0) return status;
    status = executeRigidRegistration(half, points, target, radius, minRadius, settings.threshold, true, pairs, tools,
                                      accumulated);
    if (status != 0) return status;
    return executeRigidRegistrationWithNormal(n, points, target, radius, minRadius, settings.threshold, pairs, tools,
                                              accumulated);
}

int PolyRegistrator::executeRigidRegistration(int iterations, std::vector<Point3>& points,
                                              const TargetDataPaketS& target, double& radius, double minRadius,
                                              double threshold, bool rejectBoundary, Pairs& pairs, Tools& tools,
                                              Numerix::Matrix4& accumulated) {
    TraceScope trace(kRigidName);
    return Registration::pointToPointLoop(
        trace, {__LINE__, __LINE__}, iterations, points, radius, minRadius, threshold, pairs, accumulated,
        [&](Pairs& out) { return getRegistCorrespondences_Point(points, target, radius, rejectBoundary, tools, out); });
}

int PolyRegistrator::executeRigidRegistrationWithNormal(int iterations, std::vector<Point3>& points,
                                                        const TargetDataPaketS& target, double& radius,
                                                        double minRadius, double threshold, Pairs& pairs,
                                                        Tools& tools, Numerix::Matrix4& accumulated) {
    TraceScope trace(kNormalName);
    bool degenerate = false;
    const int status = Registration::pointToPlaneLoop(
        trace, {__LINE__, __LINE__}, iterations, points, radius, minRadius, threshold, pairs, accumulated,
        [&](Pairs& out) { return getRegistCorrespondences_Point(points, target, radius, true, tools, out); },
        [](Pairs&) { return 0; },
        [&](Pairs& in, Numerix::Matrix4& motion) {
            int st = analyzeDegeneracyOfCorrespondence(in, degenerate);
            if (st != 0) {
                trace.failure(L"[line:%d] analyzeDegeneracyOfCorrespondence() was failed. niStat = %d", __LINE__, st);
                return st;
            }
            if (!degenerate) return Registration::estimateWithNormals(trace, __LINE__, in, motion);
            // The normals leave directions free: fit points to their
            // projections on the target planes instead.
            for (Registration::CorrespondS& c : in) {
                if (!c.isValid || !c.sourcePoint) continue;
                Point3 projected;
                if (Numerix::MathematicalOperator::getProjectPoint(c.targetPoint, c.targetNormal, *c.sourcePoint,
                                                                   c.targetNormal, projected) != 0)
                    c.isValid = false;
                else
                    c.targetPoint = projected;
            }
            if (RegistrationOperator::estimateTransformationMatrix(in, motion) != 0) {
                trace.failure(L"[line:%d] estimateTransformationMatrix() was failed.", __LINE__);
                return static_cast<int>(ePolyDegenerate);
            }
            return 0;
        },
        [](const Numerix::Matrix4&) {});
    return trace.result(status);
}

int PolyRegistrator::analyzeDegeneracyOfCorrespondence(const Pairs& pairs, bool& degenerate) {
    TraceScope trace("Facetta::PolyRegistrator::analyzeDegeneracyOfCorrespondence");
    Eigen::Matrix3d sum = Eigen::Matrix3d::Zero();
    for (const Registration::CorrespondS& c : pairs) {
        if (!c.isValid) continue;
        const Eigen::Vector3d n(c.targetNormal[0], c.targetNormal[1], c.targetNormal[2]);
        sum += n * n.transpose();
    }
    if (!sum.allFinite()) return 0;
    const Eigen::EigenSolver<Eigen::Matrix3d> solver(sum, false);
    if (solver.info() != Eigen::Success) return 0;
    double a = solver.eigenvalues()[0].real();
    const double b = solver.eigenvalues()[1].real(), c = solver.eigenvalues()[2].real();
    for (const double v : {a, b, c}) trace.info(L"eigen value = %.4f.", v);
    if (!(a > -DBL_MAX)) a = -DBL_MAX;
    double largest = a, other1 = b, other2 = c;
    if (c > std::max(a, b)) {
        largest = c;
        other1 = a;
        other2 = b;
    } else if (a < b) {
        largest = b;
        other1 = a;
        other2 = c;
    }
    degenerate = other1 / largest < 0.05 || other2 / largest < 0.05;
    trace.info(degenerate ? L"has small eigen value." : L"no small eigen value.");
    return 0;
}

} // namespace Facetta
