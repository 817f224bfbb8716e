#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/TracerBridges.h"

#include <facetta/BVHNearestTracerI.h>

namespace Facetta {

class BVHNearestTracer final : public BVHNearestTracerI,
                               private FaceTraceBridge,
                               private PointTraceBridge,
                               private EdgeTraceBridge {
public:
    BVHNearestTracer() = default;

    // Defined here so that the library's own trees call them inline.
    int checkBox(const Numerix::AABBT<double, 3>& box) override {
        return squaredBoxDistance(box) <= m_radiusSquared ? 1 : 0;
    }
    int chooseOrder(const Numerix::AABBT<double, 3>& firstBox, bool, const Numerix::AABBT<double, 3>& secondBox,
                    bool) override {
        return squaredBoxDistance(firstBox) <= squaredBoxDistance(secondBox) ? 1 : 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) override;

    void setQueryPoint(const double* point) override;
    void setQueryPoint(const Numerix::PointT<double, 3>& point) override;
    void setMaxDistanceEnabled(bool enabled) override;
    bool setMaxDistance(double distance) override;
    void setDirectionLimitEnabled(bool enabled) override;
    bool setDirectionLimit(const double* direction, double angle, int angleInRadians,
                           bool directionNormalized) override;
    void setPositionMode(int mode) override;
    void setNormalRequired(bool required) override;
    void setResultContainer(std::vector<NearestResultS>* results) override;

    // Leaves of the library's own trees, read in place.
    int traceFaceLeaf(const bvh::FaceLeafData& data, std::int32_t begin, std::int32_t count, void* userData);
    // The box test as a key and its bound (checkBox is key <= bound); the
    // bound only shrinks during a search.
    double boxKey(const Numerix::AABBT<double, 3>& box) const { return squaredBoxDistance(box); }
    double keyBound() const { return m_radiusSquared; }
    // The mesh of the last search started.
    PolyHedronI* tracedMesh() const { return m_mesh; }
    int tracePointLeaf(const bvh::PointLeafData& data, std::int32_t begin, std::int32_t count);
    int traceEdgeLeaf(const bvh::EdgeLeafData& data, std::int32_t begin, std::int32_t count);

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) override;
    int traceFaces(const std::vector<std::int32_t>& ids, void* userData) override;
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    int traceEdgesAll(const std::vector<std::int32_t>& ids) override;
    int traceEdges(const std::vector<std::int32_t>& ids) override;

    template <class Fetch>
    int facesWith(const std::int32_t* ids, std::int32_t count, void* userData, Fetch fetch);
    template <class Fetch>
    int pointsWith(const std::int32_t* ids, std::int32_t count, Fetch fetch);
    template <class Fetch>
    int edgesWith(const std::int32_t* ids, std::int32_t count, Fetch fetch);

    double squaredBoxDistance(const Numerix::AABBT<double, 3>& box) const {
        double s = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double q = m_queryPoint[i];
            const double d = q < box.getMin()[i] ? box.getMin()[i] - q : (box.getMax()[i] < q ? q - box.getMax()[i] : 0.0);
            s += d * d;
        }
        return s;
    }
    void record(const double* point, double distance, std::int32_t kind, std::int32_t id1, std::int32_t id2);
    void setRadius(double radius);
    void startLimited();

    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
    const std::vector<PolyEdgeS>* m_edges = nullptr;
    double m_maxDistance = 0.0;
    double m_radius = 0.0;
    double m_radiusSquared = 0.0;
    double m_queryPoint[3] = {0.0, 0.0, 0.0};
    std::vector<NearestResultS>* m_results = nullptr;
    bool m_maxDistanceEnabled = true;
    int m_positionMode = 2;
    bool m_directionLimitEnabled = false;
    double m_direction[3] = {0.0, 0.0, 0.0};
    double m_limitAngle = 1.5707963267948966;
    double m_limitCosine = 0.0;
    bool m_normalRequired = false;
};

} // namespace Facetta
