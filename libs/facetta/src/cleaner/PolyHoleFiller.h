#pragma once

#include <facetta/PointColorBlenderI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLoopI.h>

#include <cstdint>
#include <memory>
#include <set>
#include <array>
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

private:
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
