#pragma once

#include <numerix/BVHCollideTracerIT.h>
#include <numerix/NumerixExport.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// One crossing of a triangle of the first tree with one of the second: the
// common segment, or only the coplanar flag when the two lie in one plane.
struct BooleanCrossingS {
    std::int32_t firstId = -1;
    std::int32_t secondId = -1;
    bool coplanar = false;
    PointT<double, 3> start;
    PointT<double, 3> end;
};

// Two-tree tracer of the boolean operation: pairs of overlapping leaves are
// tested triangle by triangle and every crossing is appended to the caller's
// container. The node with the larger box surface is split first.
class NUMERIX_EXPORT BVHBooleanTracer final : public BVHCollidePolygonTracerIT<double, 3, 3> {
public:
    void setResultContainer(std::vector<BooleanCrossingS>* crossings) { m_crossings = crossings; }

    bool checkBoxPair(const AABBT<double, 3>& first, const AABBT<double, 3>& second) override;
    bool chooseSide(const AABBT<double, 3>& first, bool firstInner, const AABBT<double, 3>& second,
                    bool secondInner) override;
    int setPolygonAccessorPair(const PolygonAccessorIT<int, 3>* firstPolygons,
                               const PointAccessorIT<double, 3>* firstPoints,
                               const PolygonAccessorIT<int, 3>* secondPolygons,
                               const PointAccessorIT<double, 3>* secondPoints) override;
    int setPolygonPair(const std::vector<PolygonT<int, 3>>* firstPolygons,
                       const std::vector<PointT<double, 3>>* firstPoints,
                       const std::vector<PolygonT<int, 3>>* secondPolygons,
                       const std::vector<PointT<double, 3>>* secondPoints) override;
    int tracePairs(const AABBT<double, 3>& firstBox, const std::vector<std::int32_t>& firstIds,
                   const AABBT<double, 3>& secondBox, const std::vector<std::int32_t>& secondIds) override;

    // Triangle pairs tested since the sources were set.
    std::int64_t getNumberOfTestedPairs() const { return m_tested; }

private:
    struct Side {
        const PolygonAccessorIT<int, 3>* polygonAccessor = nullptr;
        const PointAccessorIT<double, 3>* pointAccessor = nullptr;
        const std::vector<PolygonT<int, 3>>* polygons = nullptr;
        const std::vector<PointT<double, 3>>* points = nullptr;
        bool corners(std::int32_t id, PointT<double, 3>* out) const;
    };

    Side m_first, m_second;
    std::vector<BooleanCrossingS>* m_crossings = nullptr;
    std::int64_t m_tested = 0;
};

} // namespace Numerix
