#include "simplify/PolySimplifier.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/NearestResultS.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/VolumeResultS.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace Facetta {

void PolySimplifier::getFeatures(std::vector<Numerix::PointT<double, 3>>& points) {
    GetLogger(nullptr).isEnabled("Facetta::PolySimplifier::getFeatures");
    points.clear();
    if (!m_mesh || !m_points) return;
    std::vector<std::int32_t> features;
    featureVertices(m_featureAngle, features);
    for (std::int32_t v : features) {
        Numerix::PointT<double, 3> p;
        m_points->getCoordinatesOfPoint(v, p.data(), false);
        points.push_back(p);
    }
}

void PolySimplifier::collectVertciesInSphere(double diameter, std::vector<Numerix::PointT<double, 3>> centres,
                                             std::vector<std::int32_t>& vertexIds) {
    LoggerI& logger = GetLogger(nullptr);
    if (!m_mesh || !m_points) {
        logger.printLine(6, L"Polygon is nullptr");
        return;
    }
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(m_points));
    std::unique_ptr<BVHSphereTracerI> tracer(BVHFactory::createBVHSphereTracer());
    if (!tree || !tracer) return;
    const int created = tree->create(10, INT_MAX, 1);
    if (created < 0)
        logger.printLine(6, L"[PolySimplifier::collectVertciesInSphere] BVHPoint::create. status= %d", created);
    tracer->setRadius(diameter / 2.0);
    for (const Numerix::PointT<double, 3>& centre : centres) {
        std::vector<VolumeResultS> hits;
        tracer->setResultContainer(&hits);
        tracer->setCenter(centre);
        const int status = tree->search(tracer.get());
        if (status < 0)
            logger.printLine(4, L"[PolySimplifier::collectVertciesInSphere] BVHPoint::search. status= %d", status);
        for (const VolumeResultS& hit : hits) vertexIds.push_back(hit.id);
    }
}

double PolySimplifier::getMaxDistance(const PolyHedronI& from, const PolyHedronI& to, double radius) {
    // The factory takes the mesh for writing; a face tree only reads it.
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(const_cast<PolyHedronI*>(&to)));
    std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
    const PointCloudI* cloud = from.getPointCloudI();
    if (!tree || !tracer || !cloud) return 0.0;
    if (tree->create(10, INT_MAX, 1) < 0) return 0.0;
    std::vector<NearestResultS> hits;
    tracer->setResultContainer(&hits);
    tracer->setMaxDistanceEnabled(true);
    tracer->setMaxDistance(2.0 * radius);
    double maximum = 0.0;
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        Numerix::PointT<double, 3> p;
        if (cloud->getCoordinatesOfPoint(v, p.data(), false) != 0) continue;
        hits.clear();
        tracer->setQueryPoint(p);
        tree->search(tracer.get(), nullptr);
        if (!hits.empty()) maximum = std::max(maximum, hits.front().distance);
    }
    return maximum;
}

} // namespace Facetta
