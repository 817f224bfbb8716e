#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyNonManifoldCleanerI.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyProgressManagerI;

// One boundary edge offered for snapping, running from start to end as its
// boundary loop does.
struct SnapCandidate {
    int shell = -1;
    std::int32_t face = -1;
    std::int32_t start = -1;
    std::int32_t end = -1;
    double mid[3] = {0.0, 0.0, 0.0};
    double startPoint[3] = {0.0, 0.0, 0.0};
    double endPoint[3] = {0.0, 0.0, 0.0};
    bool done = false;

    // "<sh[shell] Fface vsstart veend mid(x y z)>"
    std::wstring text() const;
};

// One region of the faces around intersection loops: faces connected across
// edges that are not cut, the cut edges on its border and the chains they
// form.
struct PolygonRegion {
    std::unordered_set<std::int32_t> faces;
    std::set<PolyEdgeS> cutEdges;
    std::vector<std::vector<std::int32_t>> boundaries;
};

// A box of snapping candidates.
struct SnapStructure {
    double m_bmin[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::max()};
    double m_bmax[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                        -std::numeric_limits<double>::max()};
    std::vector<SnapCandidate*> candidates;
};

// The non-manifold cleaner. Detection, the shell map and the settings live in
// PolyNonManifoldCleaner.cpp, the correction steps in ...Correct.cpp, the
// boundary snapping in ...Snap.cpp and the isolated-edge repair in
// ...Isolated.cpp. The steps are public so that tests can run them alone.
class FACETTA_EXPORT PolyNonManifoldCleaner : public PolyNonManifoldCleanerI {
public:
    using Fans = std::vector<std::vector<std::int32_t>>;
    using Origins = std::unordered_map<std::int32_t, std::int32_t>;

    PolyNonManifoldCleaner();
    ~PolyNonManifoldCleaner() override;
    PolyNonManifoldCleaner(const PolyNonManifoldCleaner&) = delete;
    PolyNonManifoldCleaner& operator=(const PolyNonManifoldCleaner&) = delete;

    void setPolyHedron(PolyHedronI* mesh) override;
    void setTargetVertices(std::vector<std::int32_t>* vertexIds) override;
    void setEpsilon(double epsilon) override;
    void setShiftSingularVerticesOnly(bool only) override;
    void setRepairIsolatedEdges(bool repair) override;
    void createShellMap() override;
    void setSelfIntersectionData(const std::unordered_map<std::int32_t, std::int32_t>* faceOrigins,
                                 const std::unordered_map<std::int32_t, std::vector<std::int32_t>>* faceAdjacency,
                                 const std::vector<std::int32_t>* fillFaces,
                                 const std::unordered_set<std::int32_t>* excludedFaces) override;
    void detect(bool respectOrientation) override;
    void correct(bool adjustGeometry) override;
    void correctForSelfIntersection(int faceNumber, bool adjustGeometry, bool removeFlatShell) override;
    void getModifiedVertices(std::vector<std::int32_t>& vertexIds) override;
    int getStatus() override { return m_status; }
    void getNumberOfSingularities(int& edges, int& vertices) override;
    void getSingularEdges(std::vector<PolyEdgeS>& edges) override;
    void getSingularVertices(std::vector<std::int32_t>& vertexIds) override;
    const Origins& getVertexOrigins() override { return m_vertexOrigins; }

    // --- correction steps; each returns 0, -1, -9, -10, -14 or 256.
    int cutIntoManifolds();
    int splitIconsistentEdge();
    int pinching();
    int shiftDuplicatedVertices(double epsilon, bool singularVerticesOnly);
    double getDefaultEpsilon() const;
    int snapping(double epsilon, bool repairIsect);
    // 1: a and b are neighbours or their stars share an inner edge; 2: the
    // stars do not touch; 3: they touch along boundary edges only.
    int compareStars(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& common) const;
    void snapIt(std::int32_t kept, std::int32_t merged, const std::vector<std::int32_t>& common);
    void stitchEdgePair(SnapCandidate& c, SnapCandidate& d, int& stitchCount);
    int detecIsolatedEdge();
    int correctIsolatedEdge();
    // Intersection loops: the regions between cut edges, and the split of
    // every closed loop into two sheets.
    using CutEdges = std::map<PolyEdgeS, std::vector<std::int32_t>>;
    void splitPolygon(std::vector<PolygonRegion>& regions, const CutEdges& cutEdges);
    int splitSingularEdges(const CutEdges& cutEdges);

    // --- state read by tests.
    const std::unordered_map<std::int32_t, Fans>& singularVertexFans() const { return m_singularVertexFans; }
    const std::vector<PolyEdgeS>& isolatedEdges() const { return m_isolatedEdges; }
    const std::vector<int>& shellMap() const { return m_shellMap; }
    const std::vector<int>& shellSizes() const { return m_shellSizes; }
    int shellCount() const { return m_shellCount; }
    int progressFlags() const { return m_progressFlags; }
    const std::unordered_map<PolyEdgeS, std::vector<std::int32_t>>& lappedEdgeFaces() const {
        return m_lappedEdgeFaces;
    }
    // Counts of the last pinching and snapping calls.
    int pinchCount() const { return m_pinchCount; }
    int stitchCount() const { return m_stitchCount; }
    // Boxes of the last snapping call, with their candidate counts.
    const std::vector<std::size_t>& lastBoxSizes() const { return m_lastBoxSizes; }

    static constexpr int kDetected = 1;
    static constexpr int kCut = 2;

private:
    bool stopRequested() const;
    int edgeFaceCount(std::int32_t a, std::int32_t b) const;
    void markDoneOnEdge(std::int32_t a, std::int32_t b);
    void logSingularities() const;
    // The face a face was cut from; itself when it was not cut.
    std::int32_t originOf(std::int32_t face) const;
    void collectLappedFaces(const CutEdges& edgeFaces);
    int removeShells(int faceNumber, bool removeFlatShell, double epsilon);

    PolyHedronI* m_mesh = nullptr;
    PolyHedronI* m_editMesh = nullptr;
    std::vector<std::int32_t>* m_targetVertices = nullptr;
    double m_epsilon = 0.0;
    bool m_shiftSingularVerticesOnly = true;
    bool m_repairIsolatedEdges = true;
    const std::unordered_map<std::int32_t, std::int32_t>* m_faceOrigins = nullptr;
    const std::unordered_map<std::int32_t, std::vector<std::int32_t>>* m_faceAdjacency = nullptr;
    std::unordered_set<std::int32_t> m_fillFaces;
    const std::unordered_set<std::int32_t>* m_excludedFaces = nullptr;
    std::vector<int> m_shellMap;
    std::vector<int> m_shellSizes;
    int m_shellCount = 0;
    int m_status = 0;
    int m_progressFlags = 0;
    bool m_ignoreOrientation = false;
    std::unordered_map<std::int32_t, Fans> m_singularVertexFans;
    std::vector<PolyEdgeS> m_singularEdges;
    std::unordered_set<std::int32_t> m_singularVertices;
    std::vector<PolyEdgeS> m_isolatedEdges;
    std::unordered_map<PolyEdgeS, std::vector<std::int32_t>> m_lappedEdgeFaces;
    Origins m_vertexOrigins;
    std::unordered_multimap<std::int32_t, SnapCandidate*> m_snapIndex;

    PolyProgressManagerI* m_progress = nullptr;
    int m_pinchCount = 0;
    int m_stitchCount = 0;
    std::vector<std::size_t> m_lastBoxSizes;
};

} // namespace Facetta
