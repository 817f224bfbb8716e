#include "bvh/BVHNearestTracer.h"

#include "bvh/FaceCorners.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Facetta {

namespace {

double distanceTo(const double* p, const double* q) {
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

void BVHNearestTracer::setRadius(double radius) {
    m_radius = radius;
    m_radiusSquared = radius * radius;
}

void BVHNearestTracer::record(const double* point, double distance, std::int32_t kind, std::int32_t id1,
                              std::int32_t id2) {
    NearestResultS r;
    for (int i = 0; i < 3; ++i) r.point[i] = point[i];
    r.distance = distance;
    r.kind = kind;
    r.id1 = id1;
    r.id2 = id2;
    m_results->clear();
    m_results->push_back(r);
}

void BVHNearestTracer::startLimited() {
    // A limited search answers for its own query only: a miss leaves no record.
    m_results->clear();
    setRadius(m_maxDistance);
}

int BVHNearestTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) {
    if (!m_results) return -9;
    m_mesh = mesh;
    m_cloud = cloud;
    if (m_maxDistanceEnabled) {
        startLimited();
        return 0;
    }
    PolygonFaceS face;
    int status = mesh->getPolygonFace(seedFaceId, face);
    if (status != 0) return status;
    double p[3] = {0.0, 0.0, 0.0};
    status = cloud->getCoordinatesOfPoint(face.mVtxId[0], p, true);
    if (status != 0) return status;
    const double d = distanceTo(p, m_queryPoint);
    switch (m_positionMode) {
    case 0: record(p, d, 5, -1, -1); break;
    case 1: record(p, d, 2, seedFaceId, -1); break;
    default: record(p, d, 0, face.mVtxId[0], -1); break;
    }
    if (m_normalRequired) {
        Numerix::PointT<double, 3> n;
        const int ns = mesh->getNormalOfFace(seedFaceId, n, nullptr);
        NearestResultS& r = m_results->front();
        r.hasNormal = ns >= 0;
        if (r.hasNormal) n.copyTo(r.normal);
    }
    setRadius(d);
    return 0;
}

int BVHNearestTracer::initTrace(PointCloudI* cloud, std::int32_t seedId) {
    if (!m_results) return -9;
    m_cloud = cloud;
    if (m_maxDistanceEnabled) {
        startLimited();
        return 0;
    }
    double p[3] = {0.0, 0.0, 0.0};
    const int status = cloud->getCoordinatesOfPoint(seedId, p, true);
    if (status != 0) return status;
    const double d = distanceTo(p, m_queryPoint);
    if (m_positionMode == 0) record(p, d, 5, -1, -1);
    else record(p, d, 0, seedId, -1);
    setRadius(d);
    return 0;
}

int BVHNearestTracer::initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) {
    if (!m_results) return -9;
    m_edges = edges;
    m_cloud = cloud;
    if (m_maxDistanceEnabled) {
        startLimited();
        return 0;
    }
    const PolyEdgeS& e = (*edges)[static_cast<std::size_t>(seedIndex)];
    double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0}, p[3];
    int status = cloud->getCoordinatesOfPoint(e.mVtxIdA[0], a, true);
    if (status != 0) return status;
    status = cloud->getCoordinatesOfPoint(e.mVtxIdA[1], b, true);
    if (status != 0) return status;
    double d = 0.0;
    Numerix::ENearPntStat where = Numerix::eNearInside;
    if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, m_queryPoint, p, d, nullptr,
                                                                  m_positionMode == 2 ? &where : nullptr) < 0)
        return -9;
    if (m_positionMode == 0) record(p, d, 5, -1, -1);
    else if (m_positionMode == 1 || where == Numerix::eNearInside) record(p, d, 1, seedIndex, -1);
    else record(p, d, 0, e.mVtxIdA[where == Numerix::eNearStart ? 0 : 1], -1);
    setRadius(d);
    return 0;
}

int BVHNearestTracer::traceFacesAll(const std::vector<std::int32_t>&) { return -9; }
int BVHNearestTracer::tracePointsAll(const std::vector<std::int32_t>&) { return -9; }
int BVHNearestTracer::traceEdgesAll(const std::vector<std::int32_t>&) { return -9; }

// fetch(i, vertex ids out (4), corner count out, corner coordinates out (4
// pointers)) gives a status; a quadrangle is measured on both of its
// triangles (0, 1, 2) and (0, 2, 3), a point on their common diagonal lying
// inside the face.
template <class Fetch>
int BVHNearestTracer::facesWith(const std::int32_t* ids, std::int32_t count, void* userData, Fetch fetch) {
    const auto* normals = static_cast<const std::vector<Numerix::PointT<double, 3>>*>(userData);
    double best2 = m_radius * m_radius;
    bool found = false;
    double bestPoint[3] = {0.0, 0.0, 0.0};
    std::int32_t hitFace = -1, kind = -1, id1 = -1, id2 = -1;
    const double* q = m_queryPoint;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t fid = ids[i];
        Numerix::PointT<double, 3> normal;
        bool haveNormal = false;
        if (normals) {
            normal = normals->at(static_cast<std::size_t>(fid));
            haveNormal = true;
        }
        if (m_directionLimitEnabled) {
            if (!normals) haveNormal = m_mesh->getNormalOfFace(fid, normal, nullptr) == 0;
            if (haveNormal && normal[0] * m_direction[0] + normal[1] * m_direction[1] + normal[2] * m_direction[2] <
                                  m_limitCosine)
                continue;
        }
        std::int32_t vids[4];
        int corners = 3;
        const double* v[4];
        const int status = fetch(i, vids, corners, v);
        if (status != 0) return status;

        // Nothing in the face's box can beat the current best.
        double gap = 0.0;
        for (int a = 0; a < 3; ++a) {
            double lo = v[0][a], hi = v[0][a];
            for (int c = 1; c < corners; ++c) {
                lo = std::min(lo, v[c][a]);
                hi = std::max(hi, v[c][a]);
            }
            const double d = q[a] < lo ? lo - q[a] : (q[a] > hi ? q[a] - hi : 0.0);
            gap += d * d;
        }
        if (gap > best2 * (1.0 + 1e-12)) continue;

        const double* hint = haveNormal ? normal.data() : nullptr;
        const bool exact = m_positionMode == 2;
        const int triangles = corners == 4 ? 2 : 1;
        for (int t = 0; t < triangles; ++t) {
            // Corner positions of this triangle in the face.
            const int at[3] = {0, t == 0 ? 1 : 2, t == 0 ? 2 : 3};
            Numerix::EPosInfo position = Numerix::ePosInside;
            int local[2] = {-1, -1};
            if (Numerix::MathematicalOperator::updateNearestPointOnTriangle(q, v[at[0]], v[at[1]], v[at[2]], bestPoint,
                                                                            best2, exact ? &position : nullptr,
                                                                            exact ? local : nullptr, hint) != 0)
                continue;
            found = true;
            hitFace = fid;
            id2 = -1;
            if (m_positionMode == 0) {
                kind = 5;
                id1 = -1;
            } else if (m_positionMode == 1) {
                kind = 2;
                id1 = fid;
            } else if (position == Numerix::ePosCorner) {
                kind = 0;
                id1 = vids[at[local[0]]];
            } else if (position == Numerix::ePosEdge) {
                const int p0 = at[local[0]], p1 = at[local[1]];
                const bool diagonal = corners == 4 && ((p0 == 0 && p1 == 2) || (p0 == 2 && p1 == 0));
                if (diagonal) {
                    kind = 2;
                    id1 = fid;
                } else {
                    kind = 1;
                    id1 = vids[p0];
                    id2 = vids[p1];
                }
            } else {
                kind = 2;
                id1 = fid;
            }
        }
    }
    if (found) {
        const double d = std::sqrt(best2);
        record(bestPoint, d, kind, id1, id2);
        if (m_normalRequired) {
            Numerix::PointT<double, 3> n;
            const int ns = m_mesh->getNormalOfFace(hitFace, n, nullptr);
            NearestResultS& r = m_results->front();
            r.hasNormal = ns >= 0;
            if (r.hasNormal) n.copyTo(r.normal);
        }
        setRadius(d);
    }
    return 0;
}

int BVHNearestTracer::traceFaces(const std::vector<std::int32_t>& ids, void* userData) {
    return facesWith(ids.data(), static_cast<std::int32_t>(ids.size()), userData,
                     bvh::MeshFaceCorners(*m_mesh, *m_cloud, ids.data()));
}

int BVHNearestTracer::traceFaceLeaf(const bvh::FaceLeafData& data, std::int32_t begin, std::int32_t count,
                                    void* userData) {
    return facesWith(data.ids + begin, count, userData, bvh::LeafFaceCorners(data, begin));
}

// fetch(i, coordinates out) reads the i-th point of the list.
template <class Fetch>
int BVHNearestTracer::pointsWith(const std::int32_t* ids, std::int32_t count, Fetch fetch) {
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = ids[i];
        double p[3] = {0.0, 0.0, 0.0};
        const int status = fetch(i, p);
        if (status != 0) return status;
        const double dx = p[0] - m_queryPoint[0], dy = p[1] - m_queryPoint[1], dz = p[2] - m_queryPoint[2];
        const double e2 = dx * dx + dy * dy + dz * dz;
        if (e2 > m_radiusSquared * (1.0 + 1e-12)) continue;  // cannot be strictly nearer
        const double e = std::sqrt(e2);
        if (e < m_radius) {
            if (m_positionMode == 0) record(p, e, 5, -1, -1);
            else record(p, e, 0, id, -1);
            setRadius(e);
        }
    }
    return 0;
}

int BVHNearestTracer::tracePoints(const std::vector<std::int32_t>& ids) {
    return pointsWith(ids.data(), static_cast<std::int32_t>(ids.size()), [&](std::int32_t i, double* p) {
        return m_cloud->getCoordinatesOfPoint(ids[static_cast<std::size_t>(i)], p, false);
    });
}

int BVHNearestTracer::tracePointLeaf(const bvh::PointLeafData& data, std::int32_t begin, std::int32_t count) {
    const double* base = data.coordinates + 3 * static_cast<std::ptrdiff_t>(begin);
    return pointsWith(data.ids + begin, count, [&](std::int32_t i, double* p) {
        const double* s = base + 3 * static_cast<std::ptrdiff_t>(i);
        p[0] = s[0];
        p[1] = s[1];
        p[2] = s[2];
        return 0;
    });
}

template <class Fetch>
int BVHNearestTracer::edgesWith(const std::int32_t* ids, std::int32_t count, Fetch fetch) {
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t index = ids[i];
        const PolyEdgeS& e = (*m_edges)[static_cast<std::size_t>(index)];
        double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0}, p[3];
        int status = fetch(e.mVtxIdA[0], a);
        if (status != 0) return status;
        status = fetch(e.mVtxIdA[1], b);
        if (status != 0) return status;
        double d = 0.0;
        Numerix::ENearPntStat where = Numerix::eNearInside;
        if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, m_queryPoint, p, d, nullptr,
                                                                      m_positionMode == 2 ? &where : nullptr) < 0)
            continue;
        if (!(d < m_radius)) continue;
        if (m_positionMode == 0) record(p, d, 5, -1, -1);
        else if (m_positionMode == 1 || where == Numerix::eNearInside) record(p, d, 1, index, -1);
        else record(p, d, where == Numerix::eNearStart ? 3 : 4, index, -1);
        setRadius(d);
    }
    return 0;
}

int BVHNearestTracer::traceEdges(const std::vector<std::int32_t>& ids) {
    return edgesWith(ids.data(), static_cast<std::int32_t>(ids.size()),
                     [&](std::int32_t id, double* p) { return m_cloud->getCoordinatesOfPoint(id, p, false); });
}

int BVHNearestTracer::traceEdgeLeaf(const bvh::EdgeLeafData& data, std::int32_t begin, std::int32_t count) {
    return edgesWith(data.ids + begin, count, [&](std::int32_t id, double* p) {
        const double* s = data.points + 3 * static_cast<std::ptrdiff_t>(id);
        p[0] = s[0];
        p[1] = s[1];
        p[2] = s[2];
        return 0;
    });
}

void BVHNearestTracer::setQueryPoint(const double* point) {
    for (int i = 0; i < 3; ++i) m_queryPoint[i] = point[i];
}

void BVHNearestTracer::setQueryPoint(const Numerix::PointT<double, 3>& point) { setQueryPoint(point.data()); }

void BVHNearestTracer::setMaxDistanceEnabled(bool enabled) { m_maxDistanceEnabled = enabled; }

bool BVHNearestTracer::setMaxDistance(double distance) {
    if (distance < 0.0) return false;
    m_maxDistance = distance;
    return true;
}

void BVHNearestTracer::setDirectionLimitEnabled(bool enabled) { m_directionLimitEnabled = enabled; }

bool BVHNearestTracer::setDirectionLimit(const double* direction, double angle, int angleInRadians,
                                         bool directionNormalized) {
    for (int i = 0; i < 3; ++i) m_direction[i] = direction[i];
    if (!directionNormalized) {
        const double len = std::sqrt(m_direction[0] * m_direction[0] + m_direction[1] * m_direction[1] +
                                     m_direction[2] * m_direction[2]);
        if (len < 2.220446049250313e-16) return false;
        for (double& c : m_direction) c /= len;
    }
    m_limitAngle = angleInRadians != 0 ? angle : angle * 3.141592653589793 / 180.0;
    m_limitCosine = std::cos(m_limitAngle);
    return true;
}

void BVHNearestTracer::setPositionMode(int mode) { m_positionMode = mode; }
void BVHNearestTracer::setNormalRequired(bool required) { m_normalRequired = required; }
void BVHNearestTracer::setResultContainer(std::vector<NearestResultS>* results) { m_results = results; }

} // namespace Facetta
