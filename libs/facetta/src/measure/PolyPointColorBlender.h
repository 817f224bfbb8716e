#pragma once

#include <facetta/PointColorBlenderI.h>

namespace Facetta {

class PolyPointColorBlender final : public PointColorBlenderI {
public:
    PolyPointColorBlender() = default;

    void setMode(int mode) override { m_mode = mode; }
    bool blend(const double* p0, const double* p1, const double* p2, const float* c0, const float* c1,
               const float* c2, const double* query, float* colour, int dim, int count) const override;
    bool blend(const double* p0, const double* p1, const float* c0, const float* c1, const double* query,
               float* colour, int dim, int count) const override;
    bool blend(const float* c0, const float* c1, float t, float* colour, int count) const override;
    int blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a, std::int32_t b,
                       const double* query, float* colour, bool check) const override;
    int blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a, std::int32_t b,
                       std::int32_t c, const double* query, float* colour, bool check) const override;
    int blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a, std::int32_t b, double t,
                       float* colour, bool check) const override;

private:
    bool modeKnown() const { return m_mode == 0 || m_mode == 1 || m_mode == 2; }

    int m_mode = 2;
};

} // namespace Facetta
