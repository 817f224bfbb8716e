#include "simplify/PolySimplifier.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Facetta {

namespace {

using Point3 = PolyHedronI::Point3;
constexpr double kEpsilon = 2.220446049250313e-16;

} // namespace

void PolySimplifier::saveFace(std::int32_t face, SavedFaces& faces) {
    for (const FacePoints& saved : faces)
        if (saved.face == face) return;
    faces.push_back(m_facePoints[static_cast<std::size_t>(face)]);
    faces.back().face = face;
}

void PolySimplifier::undoTolerance(SavedOwners& owners, SavedFaces& faces) {
    for (const FacePoints& saved : faces) m_facePoints[static_cast<std::size_t>(saved.face)].ids = saved.ids;
    for (auto it = owners.rbegin(); it != owners.rend(); ++it)
        m_pointOwners[static_cast<std::size_t>(it->first)] = *it;
    owners.clear();
    faces.clear();
}

bool PolySimplifier::nearTriangle(const PolyHedronI& mesh, const double* point, std::int32_t face, double tolerance) {
    int count = 0;
    std::int32_t ids[4];
    if (mesh.getVerticesOfFace(face, count, ids, false) != 0 || count < 3) return false;
    Point3 a, b, c;
    mesh.getCoordinatesOfPoint(ids[0], a);
    mesh.getCoordinatesOfPoint(ids[1], b);
    mesh.getCoordinatesOfPoint(ids[2], c);
    double nearest[3], distance = 0.0;
    return Numerix::MathematicalOperator::getNearestPointOnTriangle(point, a.data(), b.data(), c.data(), nearest,
                                                                    distance) == 0 &&
           distance < tolerance;
}

int PolySimplifier::checkInitialPoints(const std::vector<std::int32_t>& surviving,
                                       const std::vector<std::int32_t>& shared,
                                       const std::vector<std::int32_t>& neighbours, const double* target,
                                       SavedOwners& owners, SavedFaces& faces, std::vector<std::int32_t>& affected) {
    const std::int32_t v1 = m_vertex1, v2 = m_vertex2;
    Point3 o1, o2;
    m_mesh->getCoordinatesOfPoint(v1, o1);
    m_mesh->getCoordinatesOfPoint(v2, o2);
    moveBoth(target);
    auto refuse = [&]() {
        moveBack(o1.data(), o2.data());
        undoTolerance(owners, faces);
        return 1;
    };
    auto owner = [&](std::int32_t v) { return m_pointOwners[static_cast<std::size_t>(v)].second; };
    auto takeList = [&](std::int32_t f) {
        std::vector<std::int32_t>& ids = m_facePoints[static_cast<std::size_t>(f)].ids;
        if (ids.empty() || ids[0] == -1) return;
        saveFace(f, faces);
        affected.insert(affected.end(), ids.begin(), ids.end());
        ids.assign(1, -1);
    };

    affected.clear();
    if (owner(v1) == -1) affected.push_back(v1);
    if (owner(v2) == -1) affected.push_back(v2);
    for (std::int32_t f : surviving) takeList(f);
    std::vector<std::int32_t> opposites;
    for (std::int32_t f : shared) {
        int count = 0;
        std::int32_t ids[4];
        m_mesh->getVerticesOfFace(f, count, ids, false);
        for (int k = 0; k < count; ++k)
            if (ids[k] != v1 && ids[k] != v2) {
                opposites.push_back(ids[k]);
                if (owner(ids[k]) == -1) affected.push_back(ids[k]);
                break;
            }
        takeList(f);
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());

    std::vector<Point3> directions(neighbours.size());
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        Point3 p;
        m_mesh->getCoordinatesOfPoint(neighbours[i], p);
        Point3 d(p[0] - target[0], p[1] - target[1], p[2] - target[2]);
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(l < kEpsilon)) d = d / l;
        directions[i] = d;
    }
    if (affected.empty()) return refuse();

    // The squared distance of the new vertex from the old edge's line,
    // relative to the edge's length.
    Point3 u = o2 - o1;
    const double edgeLength = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(edgeLength < kEpsilon)) u = u / edgeLength;
    const Point3 r(target[0] - o1[0], target[1] - o1[1], target[2] - o1[2]);
    const Point3 rxu(r[1] * u[2] - r[2] * u[1], r[2] * u[0] - r[0] * u[2], r[0] * u[1] - r[1] * u[0]);
    const double w = (rxu[0] * rxu[0] + rxu[1] * rxu[1] + rxu[2] * rxu[2]) / edgeLength;

    std::vector<std::int32_t> candidates, more;
    for (std::int32_t p : affected) {
        Point3 q;
        m_reference->getCoordinatesOfPoint(p, q);
        std::int32_t face = -1;
        if (q[0] == target[0] && q[1] == target[1] && q[2] == target[2]) {
            face = surviving.front();
        } else {
            const Point3 dq(q[0] - target[0], q[1] - target[1], q[2] - target[2]);
            std::size_t best = 0;
            double bestDot = -std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < directions.size(); ++i) {
                const double dot = directions[i][0] * dq[0] + directions[i][1] * dq[1] + directions[i][2] * dq[2];
                if (dot > bestDot) {
                    bestDot = dot;
                    best = i;
                }
            }
            if (directions.empty()) return refuse();
            const std::int32_t h = neighbours[best];
            candidates.clear();
            if (std::find(opposites.begin(), opposites.end(), h) != opposites.end()) {
                m_mesh->getAdjacentFacesOfEdge(h, v1, candidates);
                m_mesh->getAdjacentFacesOfEdge(h, v2, more);
                candidates.insert(candidates.end(), more.begin(), more.end());
                candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                                [&](std::int32_t f) {
                                                    return std::find(shared.begin(), shared.end(), f) != shared.end();
                                                }),
                                 candidates.end());
            } else {
                m_mesh->getAdjacentFacesOfEdge(v1, h, candidates);
                if (candidates.empty()) m_mesh->getAdjacentFacesOfEdge(v2, h, candidates);
            }
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            if (candidates.empty()) return refuse();
            const double t = static_cast<std::size_t>(p) < m_tolerances.size() ? m_tolerances[static_cast<std::size_t>(p)]
                                                                                 : m_tolerance;
            for (std::int32_t f : candidates)
                if (nearTriangle(*m_mesh, q.data(), f, t) && w < t) {
                    face = f;
                    break;
                }
            if (face < 0) return refuse();
        }
        saveFace(face, faces);
        std::vector<std::int32_t>& ids = m_facePoints[static_cast<std::size_t>(face)].ids;
        if (!ids.empty() && ids[0] == -1) ids.erase(ids.begin());
        ids.push_back(p);
        owners.push_back(m_pointOwners[static_cast<std::size_t>(p)]);
        m_pointOwners[static_cast<std::size_t>(p)] = {p, face};
    }
    moveBack(o1.data(), o2.data());
    return 0;
}

int PolySimplifier::checkEdgeMidpoints(const double* target, SavedOwners& owners, SavedFaces& faces,
                                       const std::vector<std::int32_t>& affected,
                                       const std::vector<std::int32_t>& neighbours) {
    double t = m_tolerance;
    if (!m_tolerances.empty()) {
        t = std::numeric_limits<double>::infinity();
        for (std::int32_t p : affected)
            if (static_cast<std::size_t>(p) < m_tolerances.size()) t = std::min(t, m_tolerances[static_cast<std::size_t>(p)]);
    }
    auto side = [&](std::int32_t vertex, std::int32_t other) {
        std::vector<std::int32_t> around, ring;
        m_mesh->getAdjacentFacesOfVertex(vertex, around);
        for (std::int32_t f : around) {
            int count = 0;
            std::int32_t ids[4];
            m_mesh->getVerticesOfFace(f, count, ids, false);
            for (int k = 0; k < std::min(count, 3); ++k)
                if (ids[k] != vertex && ids[k] != other) ring.push_back(ids[k]);
        }
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        for (std::int32_t n : ring) {
            Point3 p;
            m_mesh->getCoordinatesOfPoint(n, p);
            const double mid[3] = {(p[0] + target[0]) * 0.5, (p[1] + target[1]) * 0.5, (p[2] + target[2]) * 0.5};
            bool reached = false;
            for (std::int32_t f : around)
                if (nearTriangle(*m_mesh, mid, f, t)) {
                    reached = true;
                    break;
                }
            if (!reached) return false;
        }
        return true;
    };
    // The new vertex and the midpoints of its new edges must also lie near
    // the input surface that the affected points span: the tests above only
    // measure against the current faces, so that the surface could drift
    // from the input collapse after collapse.
    auto nearInput = [&]() {
        std::vector<std::int32_t> patch, around;
        for (std::int32_t p : affected) {
            m_reference->getAdjacentFacesOfVertex(p, around);
            patch.insert(patch.end(), around.begin(), around.end());
        }
        std::sort(patch.begin(), patch.end());
        patch.erase(std::unique(patch.begin(), patch.end()), patch.end());
        auto reached = [&](const double* x) {
            for (std::int32_t f : patch)
                if (nearTriangle(*m_reference, x, f, t)) return true;
            return false;
        };
        if (!reached(target)) return false;
        for (std::int32_t n : neighbours) {
            Point3 p;
            m_mesh->getCoordinatesOfPoint(n, p);
            const double mid[3] = {(p[0] + target[0]) * 0.5, (p[1] + target[1]) * 0.5, (p[2] + target[2]) * 0.5};
            if (!reached(mid)) return false;
        }
        return true;
    };
    if (!side(m_vertex1, m_vertex2) || !side(m_vertex2, m_vertex1) || !nearInput()) {
        undoTolerance(owners, faces);
        return 1;
    }
    return 0;
}

} // namespace Facetta
