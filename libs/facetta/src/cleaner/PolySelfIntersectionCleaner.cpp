// Self-intersection cleaner: construction, settings and the queries on the
// intersection lines.
#include "cleaner/PolySelfIntersectionCleaner.h"

#include <facetta/BVHPointI.h>
#include <facetta/PointColorBlenderI.h>

#include <algorithm>
#include <new>

namespace Facetta {

PolySelfIntersectionCleanerI* createSelfIntersectionCleaner() { return new PolySelfIntersectionCleaner(); }

PolySelfIntersectionCleaner::PolySelfIntersectionCleaner() {
    m_colorBlender.reset(PointColorBlenderI::createPointColorBlender());
    if (!m_colorBlender) throw std::bad_alloc();
}

PolySelfIntersectionCleaner::~PolySelfIntersectionCleaner() = default;

void PolySelfIntersectionCleaner::setPolyHedron(PolyHedronI* mesh) {
    m_mesh = mesh;
    m_targetFaces.clear();
    m_excludedFaces = nullptr;
}

void PolySelfIntersectionCleaner::setTargetFaces(const std::vector<std::int32_t>& faceIds,
                                                 std::unordered_set<std::int32_t>* excludedFaces) {
    if (&faceIds != &m_targetFaces) m_targetFaces = faceIds;
    m_excludedFaces = excludedFaces;
}

void PolySelfIntersectionCleaner::setEpsilon(double epsilon) {
    m_tolerance = epsilon;
    m_squaredTolerance = epsilon * epsilon;
}

std::vector<std::vector<std::int32_t>> PolySelfIntersectionCleaner::getFacesOfIntersectLines() {
    std::vector<std::vector<std::int32_t>> faces;
    faces.reserve(m_intersectLines.size());
    for (const std::vector<std::int32_t>& line : m_intersectLines) {
        std::vector<std::int32_t> list;
        for (std::size_t k = 1; k < line.size(); ++k) {
            const std::pair<std::int32_t, std::int32_t> key(std::max(line[k - 1], line[k]),
                                                            std::min(line[k - 1], line[k]));
            const auto [first, last] = m_segmentIndex.equal_range(key);
            for (auto it = first; it != last; ++it) {
                const IsectInfo& record = m_intersections[static_cast<std::size_t>(it->second)];
                list.push_back(record.faceA);
                list.push_back(record.faceB);
            }
        }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        faces.push_back(std::move(list));
    }
    return faces;
}

std::vector<std::vector<std::int32_t>> PolySelfIntersectionCleaner::getVerticesOfIntersectLines() {
    std::vector<std::vector<std::int32_t>> vertices;
    vertices.reserve(m_intersectLines.size());
    for (const std::vector<std::int32_t>& line : m_intersectLines) {
        std::vector<std::int32_t> ids;
        ids.reserve(line.size());
        // Before a correction the points have no vertices yet.
        for (std::int32_t p : line)
            ids.push_back(p >= 0 && static_cast<std::size_t>(p) < m_pointVertexIds.size()
                              ? m_pointVertexIds[static_cast<std::size_t>(p)]
                              : -1);
        vertices.push_back(std::move(ids));
    }
    return vertices;
}

int PolySelfIntersectionCleaner::getNumberOfIntersectFaces() {
    std::vector<std::int32_t> faces;
    faces.reserve(2 * m_intersections.size());
    for (const IsectInfo& record : m_intersections) {
        faces.push_back(record.faceA);
        faces.push_back(record.faceB);
    }
    std::sort(faces.begin(), faces.end());
    return static_cast<int>(std::unique(faces.begin(), faces.end()) - faces.begin());
}

} // namespace Facetta
