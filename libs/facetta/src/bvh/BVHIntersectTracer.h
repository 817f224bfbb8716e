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
            return m_cut ? cutMeets(box) : 1;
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
    // Keeps only the hit of smallest |t| (the first of equal ones, as a scan
    // of every hit in report order would choose), among the hits whose t lies
    // in [windowLow, windowHigh] when windowed. With a range that starts at or
    // after 0, the boxes beyond the best hit so far are passed over.
    void setClosestOnly(bool enabled, bool windowed, double windowLow, double windowHigh) {
        m_closestOnly = enabled;
        m_windowed = windowed;
        m_windowLow = windowLow;
        m_windowHigh = windowHigh;
    }

    // The mesh of the last search started.
    PolyHedronI* tracedMesh() const { return m_mesh; }

private:
    // The box, grown by a margin far above the rounding of the hit tests,
    // against the segment cut at the best hit so far.
    int cutMeets(const Numerix::AABBT<double, 3>& box) const {
        const auto& mn = box.getMin();
        const auto& mx = box.getMax();
        double c[3], e[3], m[3];
        for (int i = 0; i < 3; ++i) {
            c[i] = (mn[i] + mx[i]) / 2.0;
            e[i] = mx[i] - c[i];
        }
        const double grow = 1e-7 * (e[0] + e[1] + e[2]) + 1e-12 * (std::abs(c[0]) + std::abs(c[1]) + std::abs(c[2]));
        for (int i = 0; i < 3; ++i) {
            e[i] += grow;
            m[i] = m_cutMid[i] - c[i];
            if (std::abs(m[i]) > e[i] + m_cutSpread[i]) return 0;
        }
        const double* h = m_cutHalf;
        const double a[3] = {m_cutSpread[0] + 1e-14, m_cutSpread[1] + 1e-14, m_cutSpread[2] + 1e-14};
        if (std::abs(m[1] * h[2] - m[2] * h[1]) > e[1] * a[2] + e[2] * a[1]) return 0;
        if (std::abs(m[2] * h[0] - m[0] * h[2]) > e[0] * a[2] + e[2] * a[0]) return 0;
        if (std::abs(m[0] * h[1] - m[1] * h[0]) > e[0] * a[1] + e[1] * a[0]) return 0;
        return 1;
    }
    void cutAt(double parameter);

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
    // Closest-only mode.
    bool m_closestOnly = false;
    bool m_windowed = false;
    double m_windowLow = 0.0;
    double m_windowHigh = 0.0;
    double m_bestAbs = 0.0;
    bool m_cut = false;
    double m_cutMid[3] = {0.0, 0.0, 0.0};
    double m_cutHalf[3] = {0.0, 0.0, 0.0};
    double m_cutSpread[3] = {0.0, 0.0, 0.0};
};

} // namespace Facetta
