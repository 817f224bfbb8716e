#pragma once

#include <facetta/PointExtrapolatorI.h>

#include <cstdint>

namespace Facetta {

class PointExtrapolator final : public PointExtrapolatorI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    PointExtrapolator() = default;

    void setLoop(PolyLoopI* loop, PolyHedronI* mesh) override;
    bool setDistance(double distance) override;
    bool setDistances(const std::vector<double>& distances) override;
    int extrapolate(std::vector<Point3>& points) override;
    int getDirections(PolyLoopI* loop, PolyHedronI* mesh, double distance, std::vector<bool>& free,
                      std::vector<Point3>& directions) override;

private:
    // Outward directions of the vertices whose cone of 15 degrees around it
    // holds no other loop vertex up to the distance; the others stay blocked
    // with a zero direction.
    static int computeDirections(const std::vector<std::int32_t>& ids, const std::vector<Point3>& points,
                                 PolyHedronI& mesh, double distance, std::vector<bool>& free,
                                 std::vector<Point3>& directions);
    // Averages the directions of the free vertices over windows of five.
    static int smoothDirections(const std::vector<Point3>& points, const std::vector<bool>& free, double distance,
                                std::vector<Point3>& directions);
    // The ids and coordinates of the loop's vertices.
    static int loopVertices(PolyLoopI& loop, PolyHedronI& mesh, std::vector<std::int32_t>& ids,
                            std::vector<Point3>& points);

    PolyHedronI* m_mesh = nullptr;
    PolyLoopI* m_loop = nullptr;
    std::vector<double> m_distances;
};

} // namespace Facetta
