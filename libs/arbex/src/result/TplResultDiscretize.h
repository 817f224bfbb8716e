#pragma once

#include <arbex/TplResultDiscretizeI.h>

namespace Arbex {

class ARBEX_EXPORT TplResultDiscretize final : public TplResultDiscretizeI {
public:
    ~TplResultDiscretize() override;
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    bool takePoints(std::vector<Point3>& points) override { return take(m_points, points); }
    bool takeNormals(std::vector<Point3>& normals) override { return take(m_normals, normals); }
    bool takeFirstPrincipalDirections(std::vector<Point3>& d) override { return take(m_first, d); }
    bool takeSecondPrincipalDirections(std::vector<Point3>& d) override { return take(m_second, d); }
    bool takePointTags(std::vector<int>& tags) override { return take(m_tags, tags); }
    bool takeNeighbours(std::vector<std::vector<int>>& n) override { return take(m_neighbours, n); }

    // Filled by the generator.
    std::vector<Point3>& points() { return m_points; }
    std::vector<Point3>& normals() { return m_normals; }
    std::vector<Point3>& firstPrincipalDirections() { return m_first; }
    std::vector<Point3>& secondPrincipalDirections() { return m_second; }
    std::vector<int>& pointTags() { return m_tags; }
    std::vector<std::vector<int>>& neighbours() { return m_neighbours; }

private:
    // Moves own into out, leaving own empty; taking into itself does nothing.
    template <class V>
    static bool take(V& own, V& out) {
        if (&own == &out) return true;
        V moved = std::move(own);
        own = V();
        out.swap(moved);
        return true;
    }

    int m_status = -1;
    std::vector<Point3> m_points, m_normals, m_first, m_second;
    std::vector<int> m_tags;
    std::vector<std::vector<int>> m_neighbours;
};

} // namespace Arbex
