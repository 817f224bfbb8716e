#pragma once

#include <facetta/PointColorBlenderI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLoopI.h>

#include <cstdint>
#include <memory>
#include <set>
#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class LoggerI;

namespace Facetta {

class PolyHedronI;
class PolyProgressManagerI;
struct HoleFillWeight;

// The hole filler: loop preparation, minimum-weight triangulation of the loop
// and the transfer of material and vertex colour to the patch.
class FACETTA_EXPORT PolyHoleFiller : public PolyHoleFillerI {
public:
    PolyHoleFiller();
    ~PolyHoleFiller() override;
    PolyHoleFiller(const PolyHoleFiller&) = delete;
    PolyHoleFiller& operator=(const PolyHoleFiller&) = delete;

    void setLoop(const PolyLoopI* loop, bool reverse) override;
    void setParameters(bool remesh, bool fair, double length) override;
    void setOutputType(int type) override;
    void setColorLess() override;
    void setDivision(int count) override;
    void setDirection(const Numerix::PointT<double, 3>* direction) override;
    void execute() override;
    int getStatus() const override { return m_status; }
    std::vector<std::int32_t>& getFaces() override { return m_newFaces; }
    void getFaces(std::vector<std::int32_t>& faceIds) override;
    void getPolyHedron(PolyHedronI** mesh) override;

    // Stages, reachable for tests.
    int prepareLoop(bool trace);
    int Fill();
    int colorFaces();

    bool hasDirection() const { return m_direction[0] != 0.0 || m_direction[1] != 0.0 || m_direction[2] != 0.0; }
    const Numerix::PointT<double, 3>& direction() const { return m_direction; }
    bool isRound() const { return m_round; }

    // Fold measure of the cosine between a candidate's and a neighbour's normal.
    static double dihedralMeasure(double cosine, bool round);
    // Shape of the triangle a, c, b on the source mesh: false when degenerate.
    bool triangleShape(std::int32_t a, std::int32_t b, std::int32_t c, double& area,
                       Numerix::PointT<double, 3>& normal, double& aspect, double* deviation) const;
    HoleFillWeight triangleWeight(int i, int m, int k) const;

    // Refinement, relaxation, smoothing and fairing of the patch.
    int reMesh_Init(std::unordered_set<std::int32_t>& outerRing);
    int reMesh();
    bool relax(std::int32_t a, std::int32_t b);
    void tangential_relaxation();
    std::vector<std::int32_t> getInnerVertices() const;
    // (larger id, smaller id, summed area of the edge's two new faces).
    std::vector<std::tuple<std::int32_t, std::int32_t, double>> getInnerEdges() const;
    bool circumCircle(std::int32_t face, Numerix::PointT<double, 3>& centre, double& radius) const;
    void smoothInnerVertices(double factor);
    int prepareFairing(const std::unordered_set<std::int32_t>& outerRing);
    int fairing();
    // Entry (i, j) of the normalised Laplacian of the fairing system.
    double laplacianEntry(int i, int j) const;
    // The inner rows of the squared Laplacian, one (column, value) list per
    // row sorted by column; valid once fairing has collected its rows.
    std::vector<std::vector<std::pair<int, double>>> squaredLaplacianRows() const;
    const std::vector<double>& targetLengths() const { return m_targetLengths; }
    const std::vector<std::int32_t>& fairingVertices() const { return m_fairVertices; }
    int fairingFixedCount() const { return m_fairFixed; }
    int fairingInnerCount() const { return m_fairInner; }
    const std::unordered_set<int>& fairingNeighbours(int row) const {
        return m_fairNeighbours[static_cast<std::size_t>(row)];
    }

private:
    // Source-mesh data of the loop that the triangulation's candidates read.
    struct FillGeometry {
        std::vector<Numerix::PointT<double, 3>> points;
        std::vector<char> placed;
        std::vector<Numerix::PointT<double, 3>> edgeNormals;
        std::vector<char> edgeNormalKnown;
        std::unordered_set<std::uint64_t> crowded;
    };
    static std::uint64_t pairKey(int i, int j) {
        const auto lo = static_cast<std::uint32_t>(std::min(i, j)), hi = static_cast<std::uint32_t>(std::max(i, j));
        return (static_cast<std::uint64_t>(hi) << 32) | lo;
    }
    FillGeometry fillGeometry(const std::vector<std::int32_t>& ids) const;
    HoleFillWeight fastTriangleWeight(const FillGeometry& geometry, int i, int m, int k) const;
    void computeAdjacentFaces(std::vector<std::int32_t>& adjacent) const;
    int addTriangles(int i, int k, const std::vector<int>& split, int n);
    int createTriangle(int p, int q, int r);

    Numerix::PointT<double, 3> m_direction{0.0, 0.0, 0.0};
    std::unique_ptr<PolyLoopI> m_loop;
    PolyHedronI* m_source = nullptr;
    bool m_remesh = false;
    bool m_fair = false;
    double m_lengthScale = 1.0;
    int m_division = -1;
    bool m_curved = false;
    int m_outputType = 0;
    int m_status = 0;
    PolyHedronI* m_work = nullptr;
    std::unique_ptr<PolyLoopI> m_workLoop;
    std::vector<std::int32_t> m_newFaces;
    int m_vertexCount = 0;
    double m_meanBoundaryLength = 0.0;
    bool m_uv = false;
    bool m_materials = false;
    bool m_vertexColors = false;
    std::vector<std::int32_t> m_materialList;
    std::vector<std::int32_t> m_adjacentFaces;
    bool m_uvContinuity = false;
    bool m_colorLess = false;
    bool m_round = false;
    std::unique_ptr<PolyHedronI> m_patch;
    PolyProgressManagerI* m_progress = nullptr;

    // Refinement and fairing state.
    struct RowPairHash {
        std::size_t operator()(const std::pair<int, int>& p) const noexcept {
            return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first)) << 32) |
                                              static_cast<std::uint32_t>(p.second));
        }
    };
    std::vector<double> m_targetLengths;
    std::set<std::array<std::int32_t, 3>> m_splitSet;
    std::vector<std::int32_t> m_fairVertices;
    int m_fairFixed = 0;
    int m_fairInner = 0;
    std::vector<std::unordered_set<int>> m_fairNeighbours;
    std::unordered_map<std::pair<int, int>, double, RowPairHash> m_edgeWeights;
    std::vector<double> m_weightSums;
    // Lookups of the refinement by vertex and face id: work-loop vertices and
    // faces of the new-face list (sets: the patch is small, ids may be large).
    std::unordered_set<std::int32_t> m_onWorkLoop;
    std::unordered_set<std::int32_t> m_isNewFace;
    void syncRemeshLookups();
    void markNewFace(std::int32_t face);
    bool isWorkLoopVertex(std::int32_t v) const { return m_onWorkLoop.count(v) != 0; }
    bool isNewFace(std::int32_t f) const { return m_isNewFace.count(f) != 0; }
    bool relaxEdge(std::int32_t a, std::int32_t b);
    void repairFolds();
    struct InnerEdge {
        std::int32_t larger, smaller;
        double area;
    };
    std::vector<InnerEdge> innerEdges(bool largestFirst) const;

    // --- loop subdivision and the UV and colour of the patch
public:
    // Gives vertex, inserted on loop edge `edge` of mesh at ratio, the UV and
    // colour interpolated between the edge's ends; loopIds are the loop's ids
    // in mesh before subdivision.
    void colorVertex(PolyHedronI* mesh, const std::vector<std::int32_t>& loopIds, int edge, double ratio,
                     std::int32_t vertex);
    bool isCurved() const { return m_curved; }
    bool hasUVContinuity() const { return m_uvContinuity; }
    double meanBoundaryLength() const { return m_meanBoundaryLength; }
    const PolyLoopI* workLoop() const { return m_workLoop.get(); }
    const PolyLoopI* loop() const { return m_loop.get(); }

private:
    using Point2 = Numerix::PointT<double, 2>;
    // UV points of the two ends of a loop edge, read from the source mesh's faces.
    struct EdgeUV {
        bool found = false;
        Point2 start{0.0, 0.0};
        Point2 end{0.0, 0.0};
    };
    EdgeUV edgeUV(int edge) const;
    void colorVertex(PolyHedronI* mesh, const std::vector<std::int32_t>& loopIds, int edge, double ratio,
                     std::int32_t vertex, const EdgeUV& uv, bool withUV);
    void testUVContinuity(bool trace);
    int buildWorkMesh(const std::vector<Numerix::PointT<double, 3>>& points, const std::vector<std::int32_t>& loopIds,
                      std::vector<std::int32_t>& workIds);
    int subdivideLoop(bool trace, const std::vector<Numerix::PointT<double, 3>>& points,
                      const std::vector<std::int32_t>& loopIds, const std::vector<std::int32_t>& workIds,
                      std::vector<std::int32_t>& newWorkIds, std::vector<std::int32_t>& newSourceIds);

    std::unique_ptr<PointColorBlenderI> m_blender;
};

// Weight of a partial triangulation of the hole; smaller is better. Exported
// for the tests only.
struct FACETTA_EXPORT HoleFillWeight {
    double fold = -1.0;
    double area = 0.0;
    double aspect = 0.0;
    double direction = 0.0;
    std::int32_t count = 0;

    // Joins two sub-polygons and the triangle between them.
    HoleFillWeight combine(const HoleFillWeight& other, const HoleFillWeight& triangle) const;
    // True when candidate beats this weight.
    bool isWorseThan(const HoleFillWeight& candidate, bool withDirection) const;
};

} // namespace Facetta
