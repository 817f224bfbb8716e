#include "divider/EndPointTree.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>

#include <new>

namespace Facetta::divider {

namespace {
constexpr int kNoDepthLimit = 2147483647;
} // namespace

EndPointTree::EndPointTree(const std::vector<Numerix::PointT<double, 3>>& points, int leafSize) {
    std::vector<Numerix::PointT<double, 3>> copy(points);
    m_cloud.reset(PointCloudFactory::createPointCloud(copy, 3));
    if (!m_cloud) throw std::bad_alloc();
    m_tree.reset(BVHFactory::createBVHPoint(m_cloud.get()));
    if (!m_tree || m_tree->create(leafSize, kNoDepthLimit, 1) < 0) throw std::bad_alloc();
}

EndPointTree::~EndPointTree() {
    // The tree refers to the cloud: release it first.
    m_tree.reset();
    m_cloud.reset();
}

int EndPointTree::search(BVHPointTracerI* tracer) { return m_tree->search(tracer); }

} // namespace Facetta::divider
