#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/IsectInfo.h>
#include <facetta/PointIndexMap.h>
#include <facetta/PolyFaceDivider.h>
#include <facetta/PolySelfIntersectionCleanerI.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Facetta {

class BVHPointI;
class PointColorBlenderI;

// The self-intersection cleaner. Settings, results and the line queries live
// in PolySelfIntersectionCleaner.cpp, the detection in ...Detect.cpp and the
// correction in ...Correct.cpp. The face divider base holds the mesh and the
// tolerance (epsilon).
class FACETTA_EXPORT PolySelfIntersectionCleaner : public PolySelfIntersectionCleanerI, public PolyFaceDivider {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Origins = std::unordered_map<std::int32_t, std::int32_t>;

    // Throws std::bad_alloc when the colour blender cannot be made.
    PolySelfIntersectionCleaner();
    ~PolySelfIntersectionCleaner() override;
    PolySelfIntersectionCleaner(const PolySelfIntersectionCleaner&) = delete;
    PolySelfIntersectionCleaner& operator=(const PolySelfIntersectionCleaner&) = delete;

    void setPolyHedron(PolyHedronI* mesh) override;
    void setTargetFaces(const std::vector<std::int32_t>& faceIds,
                        std::unordered_set<std::int32_t>* excludedFaces) override;
    void setEpsilon(double epsilon) override;
    void setFaceNumber(int faceNumber) override { m_faceNumber = faceNumber; }
    void detect(const double* progressRange) override;
    void correct(bool removeFlatShell, bool adjust, std::unordered_set<PolyEdgeS>* excludedEdges,
                 std::vector<std::int32_t>* fillFaces) override;
    void correct(bool removeFlatShell) override;
    const std::vector<std::int32_t>& getModifiedVertices() override { return m_modifiedVertices; }
    const std::vector<PolyEdgeS>& getSingularEdges() override { return m_singularEdges; }
    const Origins& getVertexOrigins() override { return m_vertexOrigins; }
    const Origins& getFaceOrigins() override { return m_faceOrigins; }
    int getStatus() override { return m_status; }
    const std::vector<Point3>& getIntersectPoints() override { return m_intersectPoints; }
    const std::vector<std::vector<std::int32_t>>& getIntersectLines() override { return m_intersectLines; }
    std::vector<std::vector<std::int32_t>> getFacesOfIntersectLines() override;
    std::vector<std::vector<std::int32_t>> getVerticesOfIntersectLines() override;
    int getNumberOfIntersectFaces() override;

    // --- state read by tests and by the tools built on the detection.
    const std::vector<IsectInfo>& getIntersections() const { return m_intersections; }
    const PointIndexMap& getPointMap() const { return m_pointMap; }
    double getEpsilon() const { return m_tolerance; }
    int getState() const { return m_state; }

    static constexpr int kDetected = 1;

private:
    // Both forms of correct; solidify skips the shell analysis before the
    // mesh changes.
    void runCorrection(bool removeFlatShell, bool solidify, bool adjust, std::unordered_set<PolyEdgeS>* excludedEdges,
                       std::vector<std::int32_t>* fillFaces);
    // The lines from the intersection list: merged points, segment index,
    // chains.
    void buildLines();

    std::vector<std::int32_t> m_targetFaces;
    std::unordered_set<std::int32_t>* m_excludedFaces = nullptr;
    int m_faceNumber = 0;
    int m_status = 0;
    int m_state = 0;
    std::unique_ptr<BVHPointI> m_pointTree;
    std::vector<IsectInfo> m_intersections;
    std::vector<Point3> m_intersectPoints;
    std::vector<std::int32_t> m_pointVertexIds;
    PointIndexMap m_pointMap;
    std::vector<std::vector<std::int32_t>> m_intersectLines;
    std::multimap<std::pair<std::int32_t, std::int32_t>, std::int32_t> m_segmentIndex;
    std::unique_ptr<PointColorBlenderI> m_colorBlender;
    std::vector<std::int32_t> m_modifiedVertices;
    std::vector<PolyEdgeS> m_singularEdges;
    Origins m_vertexOrigins;
    Origins m_faceOrigins;
};

} // namespace Facetta
