#pragma once

#include "bvh/BVHLeafData.h"

#include <facetta/BVHIntersectTracerI.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

class BVHIntersectTracer final : public BVHIntersectTracerI {
public:
    BVHIntersectTracer() = default;

    // Defined here so that the library's own trees call them inline.
    int checkBox(const Numerix::AABBT<double, 3>& box) override {
        const auto& mn = box.getMin();
        const auto& mx = box.getMax();
        if (m_rangeEnabled) {
            // Separating axes of the segment and the box.
            double m[3], e[3];
            for (int i = 0; i < 3; ++i) {
                const double c = (mn[i] + mx[i]) / 2.0;
                e[i] = mx[i] - c;
                m[i] = m_mid[i] - c;
                if (std::abs(m[i]) > e[i] + m_spread[i]) return 0;
            }
            const double* a = m_padded;
            const double* h = m_half;
            if (std::abs(m[1] * h[2] - m[2] * h[1]) > e[1] * a[2] + e[2] * a[1]) return 0;
            if (std::abs(m[2] * h[0] - m[0] * h[2]) > e[0] * a[2] + e[2] * a[0]) return 0;
            if (std::abs(m[0] * h[1] - m[1] * h[0]) > e[0] * a[1] + e[1] * a[0]) return 0;
            return 1;
        }
        // Slabs over the whole line.
        double tNear = -1.7976931348623157e308, tFar = 1.7976931348623157e308;
        for (int i = 0; i < 3; ++i) {
            const double o = m_origin[i];
            if (std::abs(m_direction[i]) < 1e-14) {
                if (o < mn[i] || o > mx[i]) return 0;
                continue;
            }
            double t1 = (mn[i] - o) * m_inverse[i];
            double t2 = (mx[i] - o) * m_inverse[i];
            if (t1 > t2) std::swap(t1, t2);
            tNear = std::max(tNear, t1);
            tFar = std::min(tFar, t2);
            if (tNear > tFar) return 0;
        }
        return 1;
    }

    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int traceAll(const std::vector<std::int32_t>& ids) override;
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override;

    bool setLine(const double* origin, const double* direction, bool directionNormalized) override;
    bool setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                 bool directionNormalized) override;
    void setRangeEnabled(bool enabled) override;
    void setNormalRequired(bool required) override;
    bool setRange(double a, double b) override;
    void setIgnoredFace(std::int32_t faceId) override;
    void setResultContainer(std::vector<IntersectResultS>* results) override;

    int traceFaceLeaf(const bvh::FaceLeafData& data, std::int32_t begin, std::int32_t count, void* userData);
    // The mesh of the last search started.
    PolyHedronI* tracedMesh() const { return m_mesh; }

private:
    bool meets(const double* const* v, bool quadrangle, double* point, double& parameter) const;
    void append(std::int32_t faceId, const double* point, double parameter, void* userData);

    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
    double m_rangeMin = 0.0;
    double m_rangeMax = 0.0;
    double m_origin[3] = {0.0, 0.0, 0.0};
    double m_direction[3] = {1.0, 0.0, 0.0};
    double m_segmentStart[3] = {0.0, 0.0, 0.0};
    double m_segmentEnd[3] = {0.0, 0.0, 0.0};
    std::vector<IntersectResultS>* m_results = nullptr;
    bool m_rangeEnabled = true;
    std::int32_t m_ignoredFace = -1;
    bool m_normalRequired = false;
    // Derived at initTrace for the box tests.
    double m_mid[3] = {0.0, 0.0, 0.0};
    double m_half[3] = {0.0, 0.0, 0.0};
    double m_spread[3] = {0.0, 0.0, 0.0};  // |half|
    double m_padded[3] = {0.0, 0.0, 0.0};  // |half| + 1e-14
    double m_inverse[3] = {0.0, 0.0, 0.0};
};

} // namespace Facetta
