#include "bvh/BVHIntersectTracer.h"

#include "bvh/FaceCorners.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Facetta {

namespace {

// True when the line clearly misses the triangle: its barycentric
// coordinates, computed as the exact test computes them, fall outside by far
// more than the test's tolerance. Only a cheap early rejection; every other
// case (a zero or non-finite determinant among them) goes to the exact test.
// The coordinates are compared scaled by |det|, without the division: the
// margin of 1e-6 against the exact test's 1e-10 covers the rounding.
bool clearlyMisses(const double* o, const double* d, const double* a, const double* b, const double* c) {
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
    const double size = std::abs(det);
    if (!(size > 0.0) || !(size < std::numeric_limits<double>::infinity())) return false;
    const double lo = -1e-6 * size, hi = (1.0 + 1e-6) * size;
    const double tv[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    double u = tv[0] * pv[0] + tv[1] * pv[1] + tv[2] * pv[2];
    if (det < 0.0) u = -u;
    if (u < lo || u > hi) return true;
    const double qv[3] = {tv[1] * e1[2] - tv[2] * e1[1], tv[2] * e1[0] - tv[0] * e1[2], tv[0] * e1[1] - tv[1] * e1[0]};
    double v = d[0] * qv[0] + d[1] * qv[1] + d[2] * qv[2];
    if (det < 0.0) v = -v;
    return v < lo || u + v > hi;
}

} // namespace

int BVHIntersectTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    m_mesh = mesh;
    m_cloud = cloud;
    m_bestAbs = 1.7976931348623157e308;
    m_cut = false;
    if (m_rangeEnabled) {
        for (int i = 0; i < 3; ++i) {
            m_segmentStart[i] = m_origin[i] + m_rangeMin * m_direction[i];
            m_segmentEnd[i] = m_origin[i] + m_rangeMax * m_direction[i];
            m_mid[i] = (m_segmentStart[i] + m_segmentEnd[i]) / 2.0;
            m_half[i] = m_segmentEnd[i] - m_mid[i];
            m_spread[i] = std::abs(m_half[i]);
            m_padded[i] = m_spread[i] + 1e-14;
        }
    } else {
        for (int i = 0; i < 3; ++i) m_inverse[i] = 1.0 / m_direction[i];
    }
    return 0;
}

// The first of the face's triangles (0, 1, 2) and, for a quadrangle,
// (0, 2, 3) that the line meets within the range; false when neither does.
bool BVHIntersectTracer::meets(const double* const* v, bool quadrangle, double* point, double& parameter) const {
    const int triangles = quadrangle ? 2 : 1;
    for (int t = 0; t < triangles; ++t) {
        const double* b = v[t == 0 ? 1 : 2];
        const double* c = v[t == 0 ? 2 : 3];
        if (clearlyMisses(m_origin, m_direction, v[0], b, c)) continue;
        if (Numerix::MathematicalOperator::getIntersectionPointOnTriangle(m_origin, m_direction, v[0], b, c, point,
                                                                          &parameter, 1e-10) != 0)
            continue;
        if (m_rangeEnabled && !(m_rangeMin <= parameter && parameter <= m_rangeMax)) continue;
        return true;
    }
    return false;
}

// The segment for the box tests from the range's start to just beyond the
// hit at parameter; hits between are never passed over.
void BVHIntersectTracer::cutAt(double parameter) {
    const double end = std::min(m_rangeMax, parameter + 1e-6 * (std::abs(parameter) + (m_rangeMax - m_rangeMin)));
    for (int i = 0; i < 3; ++i) {
        const double a = m_origin[i] + m_rangeMin * m_direction[i];
        const double b = m_origin[i] + end * m_direction[i];
        m_cutMid[i] = (a + b) / 2.0;
        m_cutHalf[i] = b - m_cutMid[i];
        m_cutSpread[i] = std::abs(m_cutHalf[i]);
    }
    m_cut = true;
}

void BVHIntersectTracer::append(std::int32_t faceId, const double* point, double parameter, void* userData) {
    if (m_closestOnly) {
        if (m_windowed && !(m_windowLow <= parameter && parameter <= m_windowHigh)) return;
        const double size = std::abs(parameter);
        if (!(size < m_bestAbs)) return;
        m_bestAbs = size;
        m_results->clear();
        if (m_rangeEnabled && m_rangeMin >= 0.0) cutAt(parameter);
    }
    const auto* normals = static_cast<const std::vector<Numerix::PointT<double, 3>>*>(userData);
    IntersectResultS hit;
    std::copy(point, point + 3, hit.point);
    hit.parameter = parameter;
    hit.faceId = faceId;
    if (m_normalRequired) {
        if (normals) (void)normals->at(static_cast<std::size_t>(faceId));
        Numerix::PointT<double, 3> n;
        hit.hasNormal = m_mesh->getNormalOfFace(faceId, n, nullptr) >= 0;
        if (hit.hasNormal) n.copyTo(hit.normal);
    }
    m_results->push_back(hit);
}

int BVHIntersectTracer::traceAll(const std::vector<std::int32_t>&) { return -9; }

// A quadrangle is tested on both of its triangles and reported once.
int BVHIntersectTracer::traceItems(const std::vector<std::int32_t>& ids, void* userData) {
    bvh::MeshFaceCorners fetch(*m_mesh, *m_cloud, ids.data());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::int32_t fid = ids[i];
        if (fid == m_ignoredFace) continue;
        std::int32_t vids[4];
        int corners = 3;
        const double* v[4];
        const int status = fetch(static_cast<std::int32_t>(i), vids, corners, v);
        if (status != 0) return status;
        double point[3], parameter = 0.0;
        if (meets(v, corners == 4, point, parameter)) append(fid, point, parameter, userData);
    }
    return 0;
}

// The same on a tree's leaf, reading only the stored corners: a face id is
// read for a hit or when a face is to be ignored. A triangle repeats its
// third corner as its fourth; a quadrangle whose fourth corner lies on its
// third is taken for one too, as its second triangle is degenerate and met
// by no line.
int BVHIntersectTracer::traceFaceLeaf(const bvh::FaceLeafData& data, std::int32_t begin, std::int32_t count,
                                      void* userData) {
    const std::int32_t* ids = data.ids + begin;
    const double* c = data.corners + 12 * static_cast<std::ptrdiff_t>(begin);
    for (std::int32_t i = 0; i < count; ++i, c += 12) {
        if (m_ignoredFace >= 0 && ids[i] == m_ignoredFace) continue;
        const double* v[4] = {c, c + 3, c + 6, c + 9};
        const bool quadrangle = c[9] != c[6] || c[10] != c[7] || c[11] != c[8];
        double point[3], parameter = 0.0;
        if (meets(v, quadrangle, point, parameter)) append(ids[i], point, parameter, userData);
    }
    return 0;
}

bool BVHIntersectTracer::setLine(const double* origin, const double* direction, bool directionNormalized) {
    for (int i = 0; i < 3; ++i) m_direction[i] = direction[i];
    if (!directionNormalized) {
        const double len = std::sqrt(m_direction[0] * m_direction[0] + m_direction[1] * m_direction[1] +
                                     m_direction[2] * m_direction[2]);
        if (!(len >= 2.220446049250313e-16)) return false;
        for (double& c : m_direction) c /= len;
    }
    for (int i = 0; i < 3; ++i) m_origin[i] = origin[i];
    return true;
}

bool BVHIntersectTracer::setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                                 bool directionNormalized) {
    return setLine(origin.data(), direction.data(), directionNormalized);
}

void BVHIntersectTracer::setRangeEnabled(bool enabled) { m_rangeEnabled = enabled; }
void BVHIntersectTracer::setNormalRequired(bool required) { m_normalRequired = required; }

bool BVHIntersectTracer::setRange(double a, double b) {
    if (std::isnan(a) || std::isnan(b) || a == b) return false;
    m_rangeMin = std::min(a, b);
    m_rangeMax = std::max(a, b);
    return true;
}

void BVHIntersectTracer::setIgnoredFace(std::int32_t faceId) { m_ignoredFace = faceId; }
void BVHIntersectTracer::setResultContainer(std::vector<IntersectResultS>* results) { m_results = results; }

} // namespace Facetta
