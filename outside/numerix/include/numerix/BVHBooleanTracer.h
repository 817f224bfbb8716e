#pragma once

#include <numerix/BVHCollideTracerIT.h>
#include <numerix/EPosInfo.h>
#include <numerix/NumerixExport.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// The segment along which a face of the first mesh crosses a face of the
// second, with where each end lies on either face: a corner (element = corner
// index), an edge (element k = corner k to corner k + 1) or inside.
struct TriangleIntersectionS {
    PointT<double, 3> start;
    PointT<double, 3> end;
    std::int32_t faceA = -1;
    std::int32_t faceB = -1;
    EPosInfo positionA[2] = {ePosInside, ePosInside};
    EPosInfo positionB[2] = {ePosInside, ePosInside};
    int elementA[2] = {-1, -1};
    int elementB[2] = {-1, -1};
};

// Two-tree tracer of the boolean operation: pairs of overlapping leaves are
// tested face by face, and every face pair that crosses along a segment of
// at least half the tolerance (summed coordinate differences) is appended to
// the caller's records. The node with the larger box surface is split first.
class NUMERIX_EXPORT BVHBooleanTracer final : public BVHCollidePolygonTracerIT<double, 3, 3> {
public:
    using Point3 = PointT<double, 3>;
    using Box3 = AABBT<double, 3>;

    BVHBooleanTracer() = default;
    ~BVHBooleanTracer() override;

    // Closed intervals: touching boxes overlap.
    bool isBoxOverlapped(const Box3& first, const Box3& second) override;
    // By box surface 2(dx dy + dy dz + dx dz).
    bool isFirstBoxLarger(const Box3& first, const Box3& second) override;
    // Binds the meshes (their faces and points) and forgets the arrays; 0.
    int setPolyHedrons(const PolygonAccessorIT<int, 3>* firstPolygons, const PointAccessorIT<double, 3>* firstPoints,
                       const PolygonAccessorIT<int, 3>* secondPolygons,
                       const PointAccessorIT<double, 3>* secondPoints) override;
    // Binds face and point arrays and forgets the meshes; 0.
    int setArrays(const std::vector<PolygonT<int, 3>>* firstPolygons, const std::vector<Point3>* firstPoints,
                  const std::vector<PolygonT<int, 3>>* secondPolygons,
                  const std::vector<Point3>* secondPoints) override;
    // Tests the faces of two leaves pairwise; a face whose corners cannot be
    // read is skipped, and so is a pair whose face boxes are apart (faces
    // that do not touch cannot cross). Always 0, so every overlapping leaf
    // pair is visited.
    int collideLeaves(const Box3& firstBox, const std::vector<std::int32_t>& firstIds, const Box3& secondBox,
                      const std::vector<std::int32_t>& secondIds) override;

    // Unit normals by face id (read, not owned). Without them the normal of
    // each face is taken from its corners.
    void setNormals(const std::vector<Point3>* firstNormals, const std::vector<Point3>* secondNormals) {
        m_first.normals = firstNormals;
        m_second.normals = secondNormals;
    }
    // Where the records go (appended, not owned).
    void setRecords(std::vector<TriangleIntersectionS>* records) { m_records = records; }
    // false, keeping the old value, unless tolerance > 0.
    bool setTolerance(double tolerance);
    double getTolerance() const { return m_tolerance; }

    // Face pairs handed to the triangle test since the sources were bound.
    std::int64_t getNumberOfTestedPairs() const { return m_tested; }

private:
    struct Side {
        const PolygonAccessorIT<int, 3>* polygons = nullptr;
        const PointAccessorIT<double, 3>* cloud = nullptr;
        const std::vector<PolygonT<int, 3>>* faceArray = nullptr;
        const std::vector<Point3>* pointArray = nullptr;
        const std::vector<Point3>* normals = nullptr;
        bool corners(std::int32_t id, Point3* out) const;
        Point3 normal(std::int32_t id) const;
    };
    struct Face {
        std::int32_t id;
        Point3 corners[3];
        Point3 normal;
        Box3 box;
    };

    void readFaces(const Side& side, const std::vector<std::int32_t>& ids, std::vector<Face>& out) const;

    Side m_first, m_second;
    std::vector<TriangleIntersectionS>* m_records = nullptr;
    double m_tolerance = 1e-14;
    std::int64_t m_tested = 0;
    std::vector<Face> m_inner; // corners of the inner leaf, read once per leaf pair
};

} // namespace Numerix
