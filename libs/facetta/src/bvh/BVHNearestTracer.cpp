#include "bvh/BVHNearestTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/MathematicalOperator.h>

#include <cmath>
#include <stdexcept>

namespace Facetta {

namespace {

double squaredBoxDistance(const Numerix::AABBT<double, 3>& box, const double* q) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        double d = 0.0;
        if (q[i] < box.getMin()[i]) d = box.getMin()[i] - q[i];
        else if (box.getMax()[i] < q[i]) d = q[i] - box.getMax()[i];
        s += d * d;
    }
    return s;
}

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

int BVHNearestTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    return squaredBoxDistance(box, m_queryPoint) <= m_radiusSquared ? 1 : 0;
}

int BVHNearestTracer::chooseOrder(const Numerix::AABBT<double, 3>& firstBox, bool,
                                  const Numerix::AABBT<double, 3>& secondBox, bool) {
    return squaredBoxDistance(firstBox, m_queryPoint) <= squaredBoxDistance(secondBox, m_queryPoint) ? 1 : 0;
}

int BVHNearestTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) {
    if (!m_results) return -9;
    m_mesh = mesh;
    m_cloud = cloud;
    if (m_maxDistanceEnabled) {
        setRadius(m_maxDistance);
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
        setRadius(m_maxDistance);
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
        setRadius(m_maxDistance);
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

int BVHNearestTracer::traceFaces(const std::vector<std::int32_t>& ids, void* userData) {
    const auto* normals = static_cast<const std::vector<Numerix::PointT<double, 3>>*>(userData);
    double best2 = m_radius * m_radius;
    bool found = false;
    double bestPoint[3] = {0.0, 0.0, 0.0};
    std::int32_t hitFace = -1, kind = -1, id1 = -1, id2 = -1;
    for (std::int32_t fid : ids) {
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
        int count = 0;
        int status = m_mesh->getVerticesOfFace(fid, count, vids, false);
        if (status != 0) return status;
        double v[3][3];
        for (int k = 0; k < 3; ++k) {
            status = m_cloud->getCoordinatesOfPoint(vids[k], v[k], false);
            if (status != 0) return status;
        }
        const double* hint = normals ? normal.data() : (haveNormal ? normal.data() : nullptr);
        Numerix::EPosInfo position = Numerix::ePosInside;
        int corners[2] = {-1, -1};
        const bool exact = m_positionMode == 2;
        if (Numerix::MathematicalOperator::updateNearestPointOnTriangle(m_queryPoint, v[0], v[1], v[2], bestPoint, best2,
                                                                        exact ? &position : nullptr,
                                                                        exact ? corners : nullptr, hint) != 0)
            continue;
        found = true;
        hitFace = fid;
        if (m_positionMode == 0) {
            kind = 5;
            id1 = id2 = -1;
        } else if (m_positionMode == 1) {
            kind = 2;
            id1 = fid;
            id2 = -1;
        } else if (position == Numerix::ePosCorner) {
            kind = 0;
            id1 = vids[corners[0]];
            id2 = -1;
        } else if (position == Numerix::ePosEdge) {
            kind = 1;
            id1 = vids[corners[0]];
            id2 = vids[corners[1]];
        } else {
            kind = 2;
            id1 = fid;
            id2 = -1;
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

int BVHNearestTracer::tracePoints(const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids) {
        double p[3] = {0.0, 0.0, 0.0};
        const int status = m_cloud->getCoordinatesOfPoint(id, p, false);
        if (status != 0) return status;
        const double e = distanceTo(p, m_queryPoint);
        if (e < m_radius) {
            if (m_positionMode == 0) record(p, e, 5, -1, -1);
            else record(p, e, 0, id, -1);
            setRadius(e);
        }
    }
    return 0;
}

int BVHNearestTracer::traceEdges(const std::vector<std::int32_t>& ids) {
    for (std::int32_t index : ids) {
        const PolyEdgeS& e = (*m_edges)[static_cast<std::size_t>(index)];
        double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0}, p[3];
        int status = m_cloud->getCoordinatesOfPoint(e.mVtxIdA[0], a, false);
        if (status != 0) return status;
        status = m_cloud->getCoordinatesOfPoint(e.mVtxIdA[1], b, false);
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
