#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyFoldCleanerI.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class LoggerI;

namespace Facetta {

class PolyHedronI;
class PolyProgressManagerI;

// One fold boundary: a chain of folded edges.
struct FoldBoundaryS {
    // End types: open inside the surface, closed chain, open on the mesh
    // border, open at a vertex where three or more folded edges meet.
    static constexpr int kInside = 0;
    static constexpr int kClosed = 1;
    static constexpr int kBorder = 2;
    static constexpr int kBranch = 3;

    std::set<PolyEdgeS> m_fEdges;
    // From the end of type m_etype[0] to the end of type m_etype[1]; a closed
    // chain lists every vertex once.
    std::vector<std::int32_t> m_fVertices;
    std::array<int, 2> m_etype{kInside, kInside};

    bool isClosed() const { return m_etype[0] == kClosed; }
    // The vertex list, a closed one with its first vertex repeated at the end.
    std::vector<std::int32_t> ngList() const {
        std::vector<std::int32_t> ids = m_fVertices;
        if (isClosed() && !ids.empty()) ids.push_back(ids.front());
        return ids;
    }
};

// A pin: a boundary vertex around which the angles of the two sides of the
// fold do not cancel.
struct FoldPinS {
    int m_bnd = -1; // index within the area's boundaries
    int m_idx = -1; // index within that boundary's vertex list
};

// One entry of a split side.
struct SplitVertexS {
    std::int32_t m_vid = -1;
    bool m_onBorder = false; // taken from a mesh-border chain
    double m_arcLength = 0.0;

    // "<vid B|F arc>"
    std::wstring text() const;
};

// One folded area.
struct FoldedAreaS {
    std::vector<FoldBoundaryS> m_bnds;   // the one that found the area first
    std::vector<PolyEdgeS> m_otherEdges; // border edges of the larger region beyond the first boundary
    std::vector<std::int32_t> m_fFaces;
    std::vector<FoldPinS> m_pins;
    std::array<std::vector<SplitVertexS>, 2> m_oBnd; // the two sides zipped together
    int m_isolated = 0;                              // bit 0: a single sliver triangle

    bool isIsolated() const { return (m_isolated & 1) != 0; }
};

// A face region bounded by wall edges, built during one detection.
struct FoldRegionS {
    std::vector<std::int32_t> faces; // ascending
    double area = 0.0;
    std::set<PolyEdgeS> wallEdges;
    std::vector<PolyEdgeS> borderEdges; // sorted, unique

    bool holds(std::int32_t face) const;
};

// The fold cleaner. Detection of folded edges, their chaining and the sliver
// test live in PolyFoldCleaner.cpp, the area analysis in ...Area.cpp, the
// correction in ...Correct.cpp. The steps are public so that tests can run
// them alone.
class FACETTA_EXPORT PolyFoldCleaner : public PolyFoldCleanerI {
public:
    PolyFoldCleaner();
    ~PolyFoldCleaner() override;
    PolyFoldCleaner(const PolyFoldCleaner&) = delete;
    PolyFoldCleaner& operator=(const PolyFoldCleaner&) = delete;

    void setPolyHedron(PolyHedronI* mesh) override;
    void setParameter(double angle, bool oneRing) override;
    void setTargetEdges(const std::vector<PolyEdgeS>& edges) override;
    void detect() override;
    void correct() override;
    int getStatus() override { return m_status; }
    int getNumberOfFoldedFaces() override;
    std::vector<std::vector<std::int32_t>> getFoldedFaces() override;
    const std::vector<std::vector<std::int32_t>>& getNgBoundaries() override { return m_ngBoundaries; }

    // --- steps; each returns 0 or a negative status.
    // Chains edges sharing vertices into fold boundaries (end types from the
    // border vertices of the last detection).
    int connectEdges(const std::vector<PolyEdgeS>& edges, std::vector<FoldBoundaryS>& boundaries) const;
    // The faces reachable from the seed without crossing a wall or border
    // edge, ascending, and the wall and border edges met on the way.
    int connectedFaces(std::int32_t seed, std::vector<std::int32_t>& faces, std::set<PolyEdgeS>& wallsMet,
                       std::vector<PolyEdgeS>& bordersMet) const;
    bool detectPin(std::int32_t vertex, bool atEnd) const;
    int rejectException();
    int splitBoundary1(FoldedAreaS& area) const;
    int splitBoundary2(FoldedAreaS& area) const;
    int splitBoundary3(FoldedAreaS& area) const;
    int splitBoundary4(FoldedAreaS& area) const;
    void computeArcLength(std::vector<SplitVertexS>& side) const;
    int makeParameterMap(const std::vector<SplitVertexS>& side, std::map<double, std::int32_t>& map) const;
    int stitch(const FoldedAreaS& area, std::vector<std::int32_t>& newFaces);
    // Removes pairs of coincident faces on the edges of the given faces;
    // returns the number of pairs removed.
    int removeLappedFaces(const std::vector<std::int32_t>& faces);

    // --- state read by tests.
    const std::vector<FoldedAreaS>& areas() const { return m_areas; }
    int state() const { return m_state; }
    const std::set<PolyEdgeS>& wallEdges() const { return m_wallEdges; }
    const std::set<PolyEdgeS>& borderEdges() const { return m_borderEdges; }
    const std::unordered_set<std::int32_t>& redetectionVertices() const { return m_redetectVertices; }
    // Faces made or changed by the stitching of the first correction pass.
    const std::vector<std::int32_t>& firstPassNewFaces() const { return m_firstPassNewFaces; }
    // Lapped pairs removed by the last correction.
    int lappedPairsRemoved() const { return m_lappedPairs; }

    static constexpr int kDetected = 1;

private:
    bool stopRequested();
    // Folded-edge test, boundary chaining and sliver areas; false ends detect.
    bool findBoundaries(std::vector<FoldBoundaryS>& boundaries, std::vector<FoldedAreaS>& isolated);
    void findIsolated(std::vector<FoldBoundaryS>& boundaries, std::vector<FoldedAreaS>& isolated, bool& stopped);
    // The area analysis on the kept boundaries; false when detect ends early.
    bool analyseAreas(const std::vector<FoldBoundaryS>& kept, std::vector<FoldedAreaS>& isolated);
    bool formAreas(const std::vector<FoldBoundaryS>& kept, const std::vector<FoldRegionS>& regions);
    // Split stage; false when detect ends early. rejected counts the areas dropped.
    bool splitAreas(int& rejected);
    bool oneRingRejects(const FoldedAreaS& area, bool& failed) const;
    void rejectArea(std::size_t index);
    int handleAreas(std::vector<std::int32_t>& newFaces);
    void logArea(LoggerI& logger, int level, const FoldedAreaS& area) const;

    PolyHedronI* m_mesh = nullptr;
    double m_angle = 150.0;
    std::vector<PolyEdgeS> m_targetEdges;
    bool m_oneRing = true;
    int m_status = 0;
    int m_state = 0;
    std::set<PolyEdgeS> m_wallEdges;
    std::set<PolyEdgeS> m_borderEdges;
    std::unordered_set<std::int32_t> m_borderVertices;
    std::unordered_set<std::int32_t> m_redetectVertices;
    std::vector<FoldedAreaS> m_areas;
    std::vector<std::vector<std::int32_t>> m_ngBoundaries;

    PolyProgressManagerI* m_progress = nullptr;
    std::vector<std::int32_t> m_firstPassNewFaces;
    int m_lappedPairs = 0;
};

// Texts of the trace lines.
std::wstring foldIdText(const std::vector<std::int32_t>& ids);
std::wstring foldEdgeText(const std::vector<PolyEdgeS>& edges);
std::wstring foldEdgeSetText(const std::set<PolyEdgeS>& edges);
std::wstring foldSideText(const std::vector<SplitVertexS>& side);

} // namespace Facetta
