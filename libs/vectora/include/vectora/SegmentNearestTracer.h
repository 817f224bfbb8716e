#pragma once

#include <cstdint>
#include <vector>

#include <vectora/SegmentBVHTracerI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Nearest segment to a query point. A negative distance limit searches
// without a limit; of equally near segments the first reached wins.
class VECTORA_EXPORT SegmentNearestTracer final : public SegmentBVHTracerI {
public:
    explicit SegmentNearestTracer(double distanceLimit = -1.0);

    void setQueryPoint(const Numerix::PointT<double, 3>& point);

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>& firstBox, bool firstHoldsItems,
                    const Numerix::AABBT<double, 3>& secondBox, bool secondHoldsItems) override;
    int setSegments(const std::vector<Numerix::PointT<double, 3>>* points,
                    const std::vector<Segment>* segments) override;
    int traceAll(const std::vector<std::int32_t>& ids) override;
    int traceItems(const std::vector<std::int32_t>& ids) override;

    bool isFound() const { return m_found; }
    // Plain distance from the query point to the nearest segment.
    double getDistance() const;
    std::int32_t getNearestId() const { return m_id; }

private:
    void restart();

    const std::vector<Numerix::PointT<double, 3>>* m_points = nullptr;
    const std::vector<Segment>* m_segments = nullptr;
    Numerix::PointT<double, 3> m_query;
    bool m_limited;
    double m_limit;
    double m_bestSquared = 0.0;
    bool m_found = false;
    std::int32_t m_id = -1;
};

} // namespace Vectora
