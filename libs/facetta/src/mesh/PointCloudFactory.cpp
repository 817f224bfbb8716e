#include <facetta/PointCloudFactory.h>

#include <facetta/PointCloud.h>

namespace Facetta {

PointCloudI* PointCloudFactory::createPointCloud(int dimension, int capacity) {
    try {
        return new PointCloud(dimension, capacity);
    } catch (...) {
        return nullptr;
    }
}

PointCloudI* PointCloudFactory::createPointCloud(std::vector<Numerix::PointT<double, 3>>& points, int dimension,
                                                 const std::vector<std::int32_t>* deletedIds) {
    try {
        return new PointCloud(points, dimension, deletedIds);
    } catch (...) {
        return nullptr;
    }
}

PointCloudI* PointCloudFactory::createPointCloud(std::vector<Numerix::PointT<double, 2>>& points) {
    try {
        return new PointCloud(points);
    } catch (...) {
        return nullptr;
    }
}

PointCloudI* PointCloudFactory::createPointCloud(const PointCloudI& source, bool copyAttributes) {
    try {
        return new PointCloud(source, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

PointCloudI* PointCloudFactory::createPointCloud(const PointCloudI& source, const std::vector<std::int32_t>& pointIds,
                                                 bool copyAttributes) {
    try {
        return new PointCloud(source, pointIds, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
