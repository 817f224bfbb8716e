#pragma once

#include "boolean/BooleanRecords.h"

#include <facetta/PolyBooleanOperatorI.h>

#include <numerix/BVHBooleanTracer.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Facetta {

class PolyHedronI;
using TriangleIntersectionS = Numerix::TriangleIntersectionS;

// The graph boolean: imprint the intersection into overlays of both meshes,
// divide the crossed faces, classify the regions and assemble the result.
class FACETTA_EXPORT PolyBooleanOperator final : public PolyBooleanOperatorI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using SegmentPairs = std::vector<std::pair<std::int32_t, std::int32_t>>; // (segment in A, segment in B)

    PolyBooleanOperator();
    ~PolyBooleanOperator() override;

    void setFirstPolyHedron(PolyHedronI* mesh) override;
    void setSecondPolyHedron(PolyHedronI* mesh) override;
    void setOperation(int operation) override;
    void setOutputMode(int mode) override;
    bool setTolerance(double tolerance) override;
    int prepare(std::vector<std::vector<Point3>>* polylines) override;
    std::unique_ptr<ResultBooleanI> execute(const std::vector<int>* chainIds) override;

    // Re-triangulates every face crossed by intersection segments so that
    // the segment pieces become edges; appended faces extend the normals and
    // the face edge ids, and the pieces enter the segment table with the
    // intersection flag. 0, or -9 when a point or an overlay edit fails or a
    // crossed face cannot be divided.
    static int divideTriangles(PolyOverlayS& overlay, std::vector<Point3>& normals, FaceEdgeIds& faceEdgeIds,
                               SegmentTableS& segments, SegmentPointTableS& segmentPoints,
                               FaceSegmentTableS& faceSegments, double tolerance);

    // Groups the faces of both meshes into regions and sets their keep flags
    // from the corner sides, the touching rule along the intersection and
    // the operation kind.
    static void classifyRegions(int operation, const PolyOverlayS& overlayA, const std::vector<Point3>& normalsA,
                                const FaceEdgeIds& edgesA, const SegmentTableS& segmentsA,
                                const std::vector<int>& sidesA, const PolyOverlayS& overlayB,
                                const std::vector<Point3>& normalsB, const FaceEdgeIds& edgesB,
                                const SegmentTableS& segmentsB, const std::vector<int>& sidesB,
                                const SegmentPairs& segmentPairs, MeshRegionsS& regionsA, MeshRegionsS& regionsB);

    // Writes the kept regions in the output mode: 0 a new mesh into result,
    // 1 A edited in place, 2 both trimmed in place, other nothing written.
    // 0, -9 or -10.
    static int assembleResult(int outputMode, int operation, PolyOverlayS& overlayA, PolyOverlayS& overlayB,
                              const MeshRegionsS& regionsA, const MeshRegionsS& regionsB,
                              std::vector<std::int32_t>& vertexMapBToA, std::unique_ptr<PolyHedronI>& result);

    // Read by the tests.
    const std::vector<TriangleIntersectionS>& records() const { return m_records; }
    const std::vector<std::vector<std::size_t>>& chains() const { return m_chains; }

private:
    PolyHedronI* m_first = nullptr;  // not owned
    PolyHedronI* m_second = nullptr; // not owned
    int m_operation = 1;
    int m_outputMode = 0;
    double m_tolerance = 0.01;
    // Distance within which points are taken for one another: labels and
    // merges of crossing ends, crossings in a divided face. It stays at the
    // rounding level of the coordinates (set by prepare), since every merge
    // moves the seam and a merge within the model tolerance changes the
    // result by that much.
    double m_snapTolerance = 0.01;
    bool m_prepared = false;
    bool m_chained = false;
    std::vector<Point3> m_normalsA;
    std::vector<Point3> m_normalsB;
    std::vector<TriangleIntersectionS> m_records;
    std::vector<std::vector<std::size_t>> m_chains;
    std::vector<std::vector<Numerix::EDirection>> m_chainDirections;
};

} // namespace Facetta
