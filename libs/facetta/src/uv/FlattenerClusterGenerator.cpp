#include "uv/FlattenerClusterGenerator.h"

#include <facetta/EPolyReturn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Uniform grid of centre indices for nearest-centre queries.
class CentreGrid {
public:
    CentreGrid(double cell, const std::vector<Point3>& centres) : m_cell(cell), m_centres(centres) {
        for (std::size_t k = 0; k < centres.size(); ++k) m_cells[key(centres[k])].push_back(static_cast<int>(k));
    }
    // Nearest centre within the surrounding cells, -1 when none is there.
    int nearest(const Point3& p, double& best) const {
        best = std::numeric_limits<double>::max();
        int found = -1;
        const auto c = cellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = m_cells.find(pack(c[0] + dx, c[1] + dy, c[2] + dz));
                    if (it == m_cells.end()) continue;
                    for (int k : it->second) {
                        const double d = (m_centres[static_cast<std::size_t>(k)] - p).squaredLength();
                        if (d < best) best = d, found = k;
                    }
                }
        return found;
    }

private:
    std::array<std::int64_t, 3> cellOf(const Point3& p) const {
        return {static_cast<std::int64_t>(std::floor(p[0] / m_cell)), static_cast<std::int64_t>(std::floor(p[1] / m_cell)),
                static_cast<std::int64_t>(std::floor(p[2] / m_cell))};
    }
    static std::int64_t pack(std::int64_t x, std::int64_t y, std::int64_t z) {
        return ((x & 0x1FFFFF) << 42) | ((y & 0x1FFFFF) << 21) | (z & 0x1FFFFF);
    }
    std::int64_t key(const Point3& p) const {
        const auto c = cellOf(p);
        return pack(c[0], c[1], c[2]);
    }
    double m_cell;
    const std::vector<Point3>& m_centres;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
};

} // namespace

int FlattenerClusterGenerator::execute(int iterations, double radius, const std::vector<Point3>& points,
                                       const std::vector<std::vector<int>>& neighbours, const std::vector<int>* ids,
                                       FlattenerClusterSetS& out) {
    out.clusters.clear();
    out.adjacency.clear();
    if (!(radius > 0.0)) return ePolyStepFailed;
    std::vector<int> active;
    if (ids) {
        active = *ids;
    } else {
        active.resize(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) active[k] = static_cast<int>(k);
    }
    if (active.empty()) return ePolyDegenerate;
    for (int p : active)
        if (p < 0 || static_cast<std::size_t>(p) >= points.size()) return ePolyBadArgument;

    // Seeds: a point at least a radius from every earlier seed.
    std::vector<int> centres;
    {
        std::vector<Point3> seedPoints;
        for (int p : active) {
            bool near = false;
            // Seeds are few compared with points; a grid rebuilt lazily would
            // pay off only for very large sets.
            for (std::size_t k = 0; k < seedPoints.size() && !near; ++k)
                near = (seedPoints[k] - points[static_cast<std::size_t>(p)]).squaredLength() < radius * radius;
            if (!near) centres.push_back(p), seedPoints.push_back(points[static_cast<std::size_t>(p)]);
        }
    }

    std::vector<int> owner(points.size(), -1);
    for (int round = 0; round < std::max(iterations, 1); ++round) {
        std::vector<Point3> centrePoints;
        for (int c : centres) centrePoints.push_back(points[static_cast<std::size_t>(c)]);
        const CentreGrid grid(2.0 * radius, centrePoints);
        std::vector<std::vector<int>> members(centres.size());
        for (int p : active) {
            double best = 0.0;
            int k = grid.nearest(points[static_cast<std::size_t>(p)], best);
            if (k < 0)
                for (std::size_t c = 0; c < centrePoints.size(); ++c) {
                    const double d = (centrePoints[c] - points[static_cast<std::size_t>(p)]).squaredLength();
                    if (k < 0 || d < best) best = d, k = static_cast<int>(c);
                }
            members[static_cast<std::size_t>(k)].push_back(p);
        }
        // Centre: the member nearest the members' mean; empty clusters go.
        std::vector<int> next;
        std::vector<std::vector<int>> kept;
        for (std::size_t c = 0; c < members.size(); ++c) {
            if (members[c].empty()) continue;
            Point3 mean(0.0, 0.0, 0.0);
            for (int p : members[c]) mean += points[static_cast<std::size_t>(p)];
            mean = mean / static_cast<double>(members[c].size());
            int best = members[c].front();
            for (int p : members[c])
                if ((points[static_cast<std::size_t>(p)] - mean).squaredLength() <
                    (points[static_cast<std::size_t>(best)] - mean).squaredLength())
                    best = p;
            next.push_back(best);
            kept.push_back(std::move(members[c]));
        }
        const bool stable = next == centres;
        centres = std::move(next);
        if (stable || round + 1 >= std::max(iterations, 1)) {
            out.clusters.resize(centres.size());
            for (std::size_t c = 0; c < centres.size(); ++c) {
                out.clusters[c].centre = centres[c];
                out.clusters[c].centreCoordinates = points[static_cast<std::size_t>(centres[c])];
                out.clusters[c].members = std::move(kept[c]);
                for (int p : out.clusters[c].members) owner[static_cast<std::size_t>(p)] = static_cast<int>(c);
            }
            break;
        }
    }

    std::vector<std::set<int>> adjacent(out.clusters.size());
    for (int p : active) {
        if (static_cast<std::size_t>(p) >= neighbours.size()) continue;
        const int a = owner[static_cast<std::size_t>(p)];
        for (int q : neighbours[static_cast<std::size_t>(p)]) {
            if (q < 0 || static_cast<std::size_t>(q) >= owner.size()) continue;
            const int b = owner[static_cast<std::size_t>(q)];
            if (b >= 0 && a >= 0 && a != b) adjacent[static_cast<std::size_t>(a)].insert(b), adjacent[static_cast<std::size_t>(b)].insert(a);
        }
    }
    out.adjacency.resize(adjacent.size());
    for (std::size_t c = 0; c < adjacent.size(); ++c) out.adjacency[c].assign(adjacent[c].begin(), adjacent[c].end());
    return 0;
}

} // namespace Facetta
