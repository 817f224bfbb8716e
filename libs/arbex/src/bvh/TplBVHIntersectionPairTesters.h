#pragma once

#include <arbex/ArbexExport.h>
#include <numerix/BVHCollideTracerIT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

#include <cstdint>
#include <vector>

namespace Arbex {

// Where two triangles of two sets meet: kind 0 they cross (the two ends of
// the crossing), 1 a corner of the first touches the second, 2 a corner of
// the second touches the first (the corner and its foot).
struct TplBVHTrianglePairS {
    int kind = 0;
    double first[3] = {0.0, 0.0, 0.0};
    double second[3] = {0.0, 0.0, 0.0};
    std::int32_t firstIndex = -1;
    std::int32_t secondIndex = -1;
};

// Two segments of two sets within the tolerance: the middle of their
// nearest points.
struct TplBVHSegmentPairS {
    double middle[3] = {0.0, 0.0, 0.0};
    std::int32_t firstIndex = -1;
    std::int32_t secondIndex = -1;
};

// Leaf-pair tester of two triangle trees, a building block of pair tracers.
class ARBEX_EXPORT TplBVHIntersectionTriangleTracer final
    : public Numerix::BVHCollidePolygonTracerIT<double, 3, 3> {
public:
    bool setTolerance(double tolerance);
    void setResultContainer(std::vector<TplBVHTrianglePairS>* results) { m_results = results; }

    bool isBoxOverlapped(const Numerix::AABBT<double, 3>& first, const Numerix::AABBT<double, 3>& second) override;
    bool isFirstBoxLarger(const Numerix::AABBT<double, 3>& first, const Numerix::AABBT<double, 3>& second) override;
    int setPolyHedrons(const Numerix::PolygonAccessorIT<int, 3>*, const Numerix::PointAccessorIT<double, 3>*,
                       const Numerix::PolygonAccessorIT<int, 3>*, const Numerix::PointAccessorIT<double, 3>*) override {
        return -101;
    }
    int setArrays(const std::vector<Numerix::PolygonT<int, 3>>* firstPolygons,
                  const std::vector<Numerix::PointT<double, 3>>* firstPoints,
                  const std::vector<Numerix::PolygonT<int, 3>>* secondPolygons,
                  const std::vector<Numerix::PointT<double, 3>>* secondPoints) override;
    int collideLeaves(const Numerix::AABBT<double, 3>& firstBox, const std::vector<std::int32_t>& firstIds,
                      const Numerix::AABBT<double, 3>& secondBox, const std::vector<std::int32_t>& secondIds) override;

private:
    void touch(int kind, const Numerix::PointT<double, 3>& corner, const Numerix::PointT<double, 3>* triangle,
               std::int32_t i, std::int32_t j, bool& added);

    double m_tolerance = 0.1;
    double m_squaredTolerance = 0.01;
    std::vector<TplBVHTrianglePairS>* m_results = nullptr;
    const std::vector<Numerix::PolygonT<int, 3>>* m_firstPolygons = nullptr;
    const std::vector<Numerix::PointT<double, 3>>* m_firstPoints = nullptr;
    const std::vector<Numerix::PolygonT<int, 3>>* m_secondPolygons = nullptr;
    const std::vector<Numerix::PointT<double, 3>>* m_secondPoints = nullptr;
};

// Leaf-pair tester of two segment trees, a building block of pair tracers.
class ARBEX_EXPORT TplBVHIntersectionSegmentTracer final : public Numerix::BVHCollideTracerIT<double, 3> {
public:
    bool setTolerance(double tolerance);
    void setResultContainer(std::vector<TplBVHSegmentPairS>* results) { m_results = results; }

    bool isBoxOverlapped(const Numerix::AABBT<double, 3>& first, const Numerix::AABBT<double, 3>& second) override;
    bool isFirstBoxLarger(const Numerix::AABBT<double, 3>& first, const Numerix::AABBT<double, 3>& second) override;
    int setArrays(const std::vector<Numerix::SegmentIndexPair>* firstSegments,
                  const std::vector<Numerix::PointT<double, 3>>* firstPoints,
                  const std::vector<Numerix::SegmentIndexPair>* secondSegments,
                  const std::vector<Numerix::PointT<double, 3>>* secondPoints);
    int collideLeaves(const Numerix::AABBT<double, 3>& firstBox, const std::vector<std::int32_t>& firstIds,
                      const Numerix::AABBT<double, 3>& secondBox, const std::vector<std::int32_t>& secondIds);

private:
    double m_tolerance = 0.1;
    double m_squaredTolerance = 0.01;
    std::vector<TplBVHSegmentPairS>* m_results = nullptr;
    const std::vector<Numerix::SegmentIndexPair>* m_firstSegments = nullptr;
    const std::vector<Numerix::PointT<double, 3>>* m_firstPoints = nullptr;
    const std::vector<Numerix::SegmentIndexPair>* m_secondSegments = nullptr;
    const std::vector<Numerix::PointT<double, 3>>* m_secondPoints = nullptr;
};

} // namespace Arbex
