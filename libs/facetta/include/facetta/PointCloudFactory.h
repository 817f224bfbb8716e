#pragma once

#include <cstdint>
#include <vector>

#include <facetta/FacettaExport.h>
#include <numerix/PointT.h>

namespace Facetta {

class PointCloudI;

// Makes point clouds. Each function returns a new cloud owned by the caller,
// or null when the construction fails; nothing is thrown.
class FACETTA_EXPORT PointCloudFactory {
public:
    // Empty cloud of dimension 2 or 3; null for a negative capacity.
    static PointCloudI* createPointCloud(int dimension, int capacity);
    // Takes over the points (the caller's vector is left empty) and marks the
    // listed ids deleted.
    static PointCloudI* createPointCloud(std::vector<Numerix::PointT<double, 3>>& points, int dimension,
                                         const std::vector<std::int32_t>* deletedIds = nullptr);
    // 2D cloud with z = 0; the caller's vector is emptied.
    static PointCloudI* createPointCloud(std::vector<Numerix::PointT<double, 2>>& points);
    // Exact copy: slots, ids, deleted marks and, with the flag, attributes.
    static PointCloudI* createPointCloud(const PointCloudI& source, bool copyAttributes);
    // The listed points in list order with ids 0 to n - 1.
    static PointCloudI* createPointCloud(const PointCloudI& source, const std::vector<std::int32_t>& pointIds,
                                         bool copyAttributes);
};

} // namespace Facetta
