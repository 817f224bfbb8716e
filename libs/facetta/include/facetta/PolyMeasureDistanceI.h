#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>
#include <numerix/RangeT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class BVHFaceI;
class PointCloudI;

// Measures from points to the faces of a face tree: the nearest point of the
// mesh, or where a ray meets it, one query at a time or for a whole batch on
// worker threads. The tree belongs to the caller and must outlive its use;
// the tool keeps no results between calls. The order of the virtual
// operations is part of the binary contract.
//
// Statuses: 0 success, -1 an empty batch or no tree set, -10 a tracer could
// not be made, -19 nothing found (single queries), 256 a batch stopped
// through the progress sink (points not reached keep `found` false).
class FACETTA_EXPORT PolyMeasureDistanceI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~PolyMeasureDistanceI() = default;

    // Non-zero bounds the searches: the nearest point within max(|lower|,
    // |upper|), ray hits with a parameter in [lower, upper].
    virtual void setRangeEnabled(int enabled) = 0;
    // false (range kept) when lower > upper or lower < 0.
    virtual bool setRange(double lower, double upper) = 0;
    // false (range kept) when the lower bound is negative; the upper bound is
    // stored as given.
    virtual bool setRange(const Numerix::RangeT<double>& range) = 0;
    // The tree measured against (not owned).
    virtual void setBVHFace(BVHFaceI* tree) = 0;

    // The hit of the line origin + t * direction (direction used as given)
    // with the smallest |t|; the first reported wins a tie. faceId and normal
    // may be null; the normal is (0,0,0) when the face has none.
    virtual int measureIntersectionPoint(const Point3& origin, const Point3& direction, Point3& hitPoint,
                                         std::int32_t* faceId, Point3* normal) = 0;
    virtual int measureNearestPoint(const Point3& point, Point3& nearestPoint, std::int32_t* faceId,
                                    Point3* normal) = 0;

    // Batches: points, found, faceIds and normals are indexed like the query
    // points and sized to their number (existing entries of points, faceIds
    // and normals keep their values where nothing is found); faceIds and
    // normals may be null. The listed ids are read from the cloud; an id
    // without a point is not found and does not stop the batch.
    virtual int executeIntersection(const std::vector<std::int32_t>& pointIds, const PointCloudI& cloud,
                                    const double direction[3], std::vector<Point3>& points, std::vector<bool>& found,
                                    std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals,
                                    ProgressManagerI* progress) = 0;
    virtual int execute(const std::vector<std::int32_t>& pointIds, const PointCloudI& cloud,
                        std::vector<Point3>& points, std::vector<bool>& found, std::vector<std::int32_t>* faceIds,
                        std::vector<Point3>* normals, ProgressManagerI* progress) = 0;
    virtual int execute(const std::vector<Point3>& queryPoints, std::vector<Point3>& points, std::vector<bool>& found,
                        std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals,
                        ProgressManagerI* progress) = 0;
};

} // namespace Facetta
