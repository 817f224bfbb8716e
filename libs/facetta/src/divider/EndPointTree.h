#pragma once

#include <numerix/PointT.h>

#include <memory>
#include <vector>

namespace Facetta {

class BVHPointI;
class BVHPointTracerI;
class PointCloudI;

namespace divider {

// A point cloud over a copy of the given points (ids are their positions)
// with a built point tree over it. The merging steps of the face divider
// search their end points through it.
class EndPointTree {
public:
    // Throws std::bad_alloc when the cloud or the tree cannot be made.
    EndPointTree(const std::vector<Numerix::PointT<double, 3>>& points, int leafSize);
    ~EndPointTree();
    EndPointTree(const EndPointTree&) = delete;
    EndPointTree& operator=(const EndPointTree&) = delete;

    // Runs the tracer over the tree; negative on failure.
    int search(BVHPointTracerI* tracer);

private:
    std::unique_ptr<PointCloudI> m_cloud;
    std::unique_ptr<BVHPointI> m_tree;
};

} // namespace divider
} // namespace Facetta
