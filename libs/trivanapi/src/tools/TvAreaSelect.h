#pragma once

#include <trivanapi/TvAreaSelectI.h>

#include <facetta/VolumeResultS.h>

namespace TrivanApi {

class TvAreaSelect final : public TvAreaSelectI {
public:
    TvAreaSelect() = default;
    ~TvAreaSelect() override;
    TvAreaSelect(const TvAreaSelect&) = delete;
    TvAreaSelect& operator=(const TvAreaSelect&) = delete;

    void setPolyHedron(Facetta::PolyHedronI* mesh) override;
    void setInvertSelection(bool invert) override { m_invert = invert; }
    void setSelectCrossingFaces(bool select) override { m_selectCrossing = select; }
    TvApiReturn setFace(std::int32_t faceId) override;
    TvApiReturn setPierceLine(const Point3& origin, const Point3& direction, bool keepDirection,
                              bool halfLine) override;
    TvApiReturn setPerspectiveRegion(const Point3& eye, const std::vector<Point3>& points, const Point3& direction,
                                     const Point3& planeOrigin, const Point3& viewAxis,
                                     const Point3* frameAxis) override;
    TvApiReturn setParallelRegion(const std::vector<Point3>& points, const Point3& direction,
                                  const Point3& planeOrigin, const Point3& viewAxis,
                                  const Point3* frameAxis) override;
    void setSidePlane(const Point3& normal, const Point3& point) override;
    TvApiReturn getSelectedShells(std::vector<Facetta::PolyShellI*>& shells) override;
    TvApiReturn getSelection(std::vector<std::int32_t>& faceIds, std::vector<Point3>* hitPoints) override;
    Facetta::PolyLineI* getRegionPolyLine() override;
    void reset() override;
    void resetView() override;
    void setOpenStroke(std::int32_t openStroke) override { m_openStroke = openStroke; }
    Facetta::BVHFaceI* getBVHFace() override { return m_tree; }
    TvApiReturn buildBVH() override;
    Facetta::PolyHedronI* getPolyHedron() override { return m_mesh; }
    bool isShellTableReady() override { return m_shellTableReady; }
    TvApiReturn prepareShells(const std::vector<Facetta::PolyShellI*>* shells) override;
    TvApiReturn getShellOfFace(std::int32_t faceId, Facetta::PolyShellI** shell) override;
    TvApiReturn setTargetShells(const std::vector<std::int32_t>& shellIndices) override;
    const std::vector<std::int32_t>& getTargetShells() override { return m_tgtShlIdxA; }
    bool smoothRegion(const std::vector<std::int32_t>& seeds, std::vector<std::int32_t>& faceIds, bool facingFilter,
                      const Point3* direction) override;
    int getOverLapped(const std::vector<std::int32_t>& seeds, std::vector<std::int32_t>& faceIds,
                      double threshold) override;

private:
    TvApiReturn piercer(std::vector<std::int32_t>& faceIds, std::vector<Point3>* hitPoints);
    TvApiReturn ensureTree();
    TvApiReturn regionHits(std::vector<Facetta::VolumeResultS>& hits);
    void clearShellTable();
    bool shellFilterOn() const { return m_shellTableReady && !m_tgtShlIdxA.empty(); }
    // 1 passes, 0 filtered out, -50 unreadable attribute.
    int passesShellFilter(std::int32_t faceId) const;
    TvApiReturn readShellIndex(std::int32_t faceId, std::int32_t& index) const;

    Facetta::PolyHedronI* m_mesh = nullptr;
    Facetta::BVHFaceI* m_tree = nullptr;
    std::vector<Point3> m_regionPoints;
    Facetta::PolyLineI* m_regionLine = nullptr;
    Point3 m_viewAxis{0.0, 0.0, 1.0};
    bool m_frame = false;
    Point3 m_frameAxis{1.0, 0.0, 0.0};
    Point3 m_planeOrigin{0.0, 0.0, 0.0};
    Point3 m_eye{0.0, 0.0, 0.0};
    bool m_invert = false;
    bool m_selectCrossing = true;
    std::int32_t m_singleFace = -1;
    std::int32_t m_mode = 0;
    bool m_sidePlane = false;
    Point3 m_sideNormal{0.0, 0.0, 0.0};
    Point3 m_sidePoint{0.0, 0.0, 0.0};
    bool m_shellTableReady = false;
    std::int64_t m_shellAttributeIndex = -1;
    std::vector<Facetta::PolyShellI*> m_shells;
    std::vector<std::int32_t> m_tgtShlIdxA;
    std::int32_t m_openStroke = 0;
    Point3 m_pierceOrigin{0.0, 0.0, 0.0};
    Point3 m_pierceDirection{0.0, 0.0, 0.0};
    bool m_halfLine = false;
};

} // namespace TrivanApi
