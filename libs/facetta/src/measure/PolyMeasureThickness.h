#pragma once

#include <facetta/PolyMeasureThicknessI.h>

namespace Facetta {

class PolyMeasureThickness final : public PolyMeasureThicknessI {
public:
    PolyMeasureThickness() = default;
    ~PolyMeasureThickness() override;
    PolyMeasureThickness(const PolyMeasureThickness&) = delete;
    PolyMeasureThickness& operator=(const PolyMeasureThickness&) = delete;

    void setMethod(int method) override;
    bool setConeAngle(double angle, int radians) override;
    void setRangeEnabled(int enabled) override;
    bool setRange(double lower, double upper) override;
    bool setRange(const Numerix::RangeT<double>& range) override;
    void setTarget(PolyHedronI* mesh, BVHFaceI* tree) override;

    int measure(const Point3& start, std::int32_t faceId, double* thickness, Point3* hitPoint,
                std::int32_t* hitFace) override;
    int execute(const std::vector<std::int32_t>& faceIds, std::vector<double>& thickness, std::vector<bool>& found,
                std::vector<Point3>* hitPoints, std::vector<std::int32_t>* hitFaces,
                ProgressManagerI* progress) override;

private:
    // The caller's tree, else the own one, built on first use; null (with the
    // failed step's status in status) when neither can be had.
    BVHFaceI* tree(int& status);

    double m_coneAngle = 0.5235987755982988;
    int m_method = 0;
    int m_rangeEnabled = 0;
    double m_lower = 0.0;
    double m_upper = 0.0;
    PolyHedronI* m_mesh = nullptr;
    BVHFaceI* m_givenTree = nullptr;
    BVHFaceI* m_ownTree = nullptr;
};

} // namespace Facetta
