#pragma once

#include <numerix/BVHPointTracerIT.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Numerix {

// Finds the point nearest to a query point among those whose used flag is
// clear (a missing flag counts as clear). Without a distance limit the
// search starts from the clear point of lowest id, so it always answers some
// clear point however far it lies; with a limit only points nearer than the
// limit are found. Among equally near points the first met stays.
class BVHConnectPointTracer final : public BVHPointTracerIT<double, 3> {
public:
    using PointType = PointT<double, 3>;
    using BoxType = AABBT<double, 3>;

    BVHConnectPointTracer(const std::vector<PointType>* points, const std::vector<bool>* used)
        : m_points(points), m_used(used) {}

    void setQueryPoint(const PointType& point) { m_query = point; }
    // A negative limit switches the limit off.
    void setDistanceLimit(double limit) {
        m_limitOn = limit >= 0.0;
        m_limit = m_limitOn ? limit : 0.0;
    }
    std::int32_t getBestItem() const { return m_best; }
    double getBestDistance() const { return m_bestDistance; }

    int checkBox(const BoxType& box) override { return box.intersects(m_box) ? 1 : 0; }
    int chooseOrder(const BoxType&, bool, const BoxType&, bool) override { return 0; }

    int setPointAccessor(const PointAccessorIT<double, 3>*) override { return -101; }

    // -1 when every point is used (the walk then does not run).
    int setPoints(const std::vector<PointType>* points, std::int32_t) override {
        if (points) m_points = points;
        m_best = -1;
        m_bestDistance = std::numeric_limits<double>::max();
        if (!m_points) return -1;
        if (m_limitOn) {
            m_bestDistance = m_limit;
        } else {
            const auto n = static_cast<std::int32_t>(m_points->size());
            for (std::int32_t i = 0; i < n && m_best < 0; ++i)
                if (!isUsed(i)) m_best = i;
            if (m_best < 0) return -1;
            m_bestDistance = (*m_points)[static_cast<std::size_t>(m_best)].distance(m_query);
        }
        setBox();
        return 0;
    }

    int traceAll(const std::vector<std::int32_t>&) override { return -50; }

    int traceItems(const std::vector<std::int32_t>& ids) override {
        for (std::int32_t id : ids) {
            if (id < 0 || static_cast<std::size_t>(id) >= m_points->size() || isUsed(id)) continue;
            const double d = (*m_points)[static_cast<std::size_t>(id)].distance(m_query);
            if (d < m_bestDistance) {
                m_best = id;
                m_bestDistance = d;
                setBox();
            }
        }
        return 0;
    }

private:
    bool isUsed(std::int32_t id) const {
        return m_used && static_cast<std::size_t>(id) < m_used->size() && (*m_used)[static_cast<std::size_t>(id)];
    }
    void setBox() {
        const PointType r = PointType::filled(m_bestDistance);
        m_box.set(m_query - r, m_query + r);
    }

    std::int32_t m_best = -1;
    const std::vector<PointType>* m_points = nullptr;
    const std::vector<bool>* m_used = nullptr;
    bool m_limitOn = false;
    double m_limit = 0.0;
    PointType m_query;
    double m_bestDistance = 0.0;
    BoxType m_box;
};

} // namespace Numerix
