#pragma once

// Our rigid registrations of the scan fixture, as the peer checks and the
// benchmark run them: the ICP statics against the target as a point cloud
// (with the scan's vertex normals) or as a mesh, and the registrator.

#include "RegistrationHarness.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyRegistratorI.h>
#include <facetta/RegistrationOperator.h>
#include <facetta/ResultRegistrationI.h>

#include "registration/NearestToolSet.h"

#include <numerix/UsableThreads.h>

#include <algorithm>
#include <memory>

namespace RegistrationHarness {

enum class Method { CloudPointToPoint, CloudPointToPlane, MeshPointToPoint, MeshPointToPlane, Registrator };

inline const char* nameOf(Method m) {
    switch (m) {
    case Method::CloudPointToPoint: return "statics, cloud target, point-to-point";
    case Method::CloudPointToPlane: return "statics, cloud target, point-to-plane";
    case Method::MeshPointToPoint: return "statics, mesh target, point-to-point";
    case Method::MeshPointToPlane: return "statics, mesh target, point-to-plane";
    case Method::Registrator: return "registrator, rigid mode";
    }
    return "";
}

inline Eigen::Matrix4d toEigen(const Numerix::Matrix4& m) {
    Eigen::Matrix4d e;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e(i, j) = m.getElement(i, j);
    return e;
}

// The search structures over the fixture's target, built once.
struct OurTargets {
    std::unique_ptr<Facetta::PointCloudI> cloud;
    std::unique_ptr<Facetta::BVHPointI> pointTree;
    std::unique_ptr<Facetta::BVHFaceI> faceTree;
    Facetta::Registration::TargetPointCloudInfoS cloudInfo;
    Facetta::Registration::TargetPolyHedronInfoS meshInfo;

    explicit OurTargets(const ScanPair& pair) {
        std::vector<Point3> points = pair.targetPoints;
        cloud.reset(Facetta::PointCloudFactory::createPointCloud(points, 3));
        pointTree.reset(Facetta::BVHFactory::createBVHPoint(cloud.get()));
        pointTree->create(10, 2147483647, 1);
        cloudInfo = {cloud.get(), pointTree.get(), pair.targetNormals};
        faceTree.reset(Facetta::BVHFactory::createBVHFace(pair.target.get()));
        faceTree->create(10, 2147483647, 1);
        meshInfo.polyHedron = pair.target.get();
        meshInfo.faceTree = faceTree.get();
        pair.target->getNormalOfFaces(meshInfo.faceNormals);
    }
};

// Runs one method from the identity with the given start radius, iteration
// cap and worker count; status out.
inline Eigen::Matrix4d runOurs(const ScanPair& pair, const OurTargets& targets, Method method, double radius,
                               int iterations, std::size_t threads, int& status) {
    if (method == Method::Registrator) {
        std::unique_ptr<Facetta::PolyRegistratorI> r(Facetta::PolyRegistratorI::createRegistrator());
        r->setSource(pair.source.get());
        r->setTarget(pair.target.get());
        r->setMaxIteration(iterations);
        r->setThreshold(1e-6);
        r->setSamplingNumber(std::max<int>(10000, static_cast<int>(pair.sourcePoints.size())));
        std::unique_ptr<Facetta::ResultRegistrationI> result(r->execute());
        status = result ? result->getStatus() : -10;
        Numerix::Matrix4 m;
        if (result) result->getMatrix(m);
        return toEigen(m);
    }
    Facetta::Registration::NearestToolSet tools(std::max<std::size_t>(1, threads));
    std::vector<Point3> source = pair.sourcePoints;
    std::vector<Facetta::Registration::CorrespondS> pairs;
    Numerix::Matrix4 m;
    using Op = Facetta::RegistrationOperator;
    const double tolerance = 1e-6;
    switch (method) {
    case Method::CloudPointToPoint:
        status = Op::iterativeClosestPoint(iterations, source, targets.cloudInfo, radius, 0.0, tolerance, false, pairs,
                                           tools.tools(), m);
        break;
    case Method::CloudPointToPlane:
        status = Op::iterativeClosestPointWithNormals(iterations, source, targets.cloudInfo, radius, 0.0, tolerance,
                                                      false, pairs, tools.tools(), m);
        break;
    case Method::MeshPointToPoint:
        status = Op::iterativeClosestPoint(iterations, source, targets.meshInfo, radius, 0.0, tolerance, false, pairs,
                                           tools.tools(), m);
        break;
    default:
        status = Op::iterativeClosestPointWithNormals(iterations, source, targets.meshInfo, radius, 0.0, tolerance,
                                                      false, pairs, tools.tools(), m);
        break;
    }
    return toEigen(m);
}

} // namespace RegistrationHarness
