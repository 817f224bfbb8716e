#pragma once

#include "cluster/PolyPointClusterMeshGenerator.h"
#include "uv/Stopwatch.h"

#include <facetta/PolyFlattenerI.h>

#include <numerix/Matrix3.h>

namespace Facetta {

class FACETTA_EXPORT PolyFlattener_ShapeMatching final : public PolyFlattenerI {
public:
    // A local frame; the projection of p is (x . (p - origin), y . (p - origin)).
    struct ClusterFrameS {
        Point3 origin, normal, xAxis, yAxis;
        Point2 project(const Point3& p) const { return Point2(xAxis.dot(p - origin), yAxis.dot(p - origin)); }
    };

    bool setTolerance(double tolerance) override;
    bool setMaxIteration(int count) override;
    int execute(const PolyHedronI& mesh, std::vector<std::int32_t>& vertexIds, std::vector<Point2>& layout) override;
    int flattenLoop(const std::vector<Point3>& points, const std::vector<Point3>& normals, const std::vector<int>& loop,
                    std::vector<Point2>& layout, bool useGivenLayout, bool smoothOnce) override;
    int execute(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                const std::vector<std::vector<int>>& neighbours, std::vector<Point2>& layout, const std::vector<int>* ids,
                bool useGivenLayout) override;

    // 1 when the closed 2D polygon of the loop crosses itself, 0 when not,
    // -19 when the segment tree cannot be built or traced (never a silent "no").
    static int hasSelfIntersection(const std::vector<int>& loop, const std::vector<Point2>& layout);
    // Middle width / 3 of the box of about 1000 samples; -19 when degenerate.
    static int getInitialClusterGroupRadius(const std::vector<Point3>& points, double& radius);
    static int selectBasisCluster(const std::vector<Point3>& points, const PointClusterGraphS& clusters, int& basis);

    // Stages.
    int createMockup(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                     const PointClusterGraphS& clusters, int basis, std::vector<Point2>& layout);
    int smoothingByShapeMatchingICP(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                    const PointClusterGraphS& clusters, std::vector<Point2>& layout, double tolerance,
                                    int maxIteration);
    int fitClustersToTarget(const std::vector<Point3>& points, const std::vector<std::vector<int>>& groups,
                            const std::vector<ClusterFrameS>& frames, const std::vector<Point2>& layout,
                            std::vector<Point2>& sums, std::vector<double>& counts);
    static int generateFlattenedPoints(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                       const std::vector<std::vector<int>>& neighbours,
                                       std::vector<std::vector<Point2>>& patches);
    int smoothingByShapeMatchingICP(const std::vector<std::vector<int>>& neighbours,
                                    const std::vector<std::vector<Point2>>& patches, std::vector<Point2>& layout,
                                    double tolerance, int maxIteration);
    int fitFlattenedPointsToTarget(const std::vector<std::vector<int>>& neighbours,
                                   const std::vector<std::vector<Point2>>& patches, const std::vector<Point2>& layout,
                                   std::vector<Numerix::Matrix3>& transforms, std::vector<int>& fitStatus,
                                   std::vector<Point2>& sums, std::vector<double>& counts);

    // Iterations made by the relaxations of the last run; for tests.
    const std::vector<int>& relaxationIterations() const { return m_iterations; }

private:
    int run(const std::vector<Point3>& points, const std::vector<Point3>& normals,
            const std::vector<std::vector<int>>& neighbours, std::vector<Point2>& layout, const std::vector<int>* ids,
            bool useGivenLayout, bool stageLines);

    double m_tolerance = 0.01;
    int m_maxIteration = 30;
    std::vector<int> m_iterations;
    Stopwatch m_watch;
};

} // namespace Facetta
