#include "bvh/BVHPlaneTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <cmath>

namespace Facetta {

namespace {

// Where the side from u to w meets the plane, weighted by the distances.
void crossingPoint(const double* u, double su, const double* w, double sw, double* out) {
    const double a = std::abs(su), b = std::abs(sw);
    for (int i = 0; i < 3; ++i) out[i] = (b * u[i] + a * w[i]) / (a + b);
}

void copy3(const double* from, double* to) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}

} // namespace

int BVHPlaneTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    const double* lo = box.getMin().data();
    const double* hi = box.getMax().data();
    bool firstAbove = false;
    for (int corner = 0; corner < 8; ++corner) {
        const double c[3] = {(corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1], (corner & 4) ? hi[2] : lo[2]};
        const double s = distance(c);
        if (s < 1e-14 && s > -1e-14) return 1;
        if (corner == 0) firstAbove = s > 0.0;
        else if ((s > 0.0) != firstAbove) return 1;
    }
    return 0;
}

int BVHPlaneTracer::readCorners(std::int32_t faceId, Corners& c) const {
    if (!m_mesh || !m_cloud) return -9;
    int status = m_mesh->getVerticesOfFace(faceId, c.count, c.ids, false);
    if (status != 0) return status;
    if (c.count < 1) {
        c.count = 0;  // nothing to judge: the face is passed over
        return 0;
    }
    bool above = false, below = false;
    for (int k = 0; k < c.count; ++k) {
        status = m_cloud->getCoordinatesOfPoint(c.ids[k], c.p[k], false);
        if (status != 0) return status;
        c.s[k] = distance(c.p[k]);
        c.side[k] = sideOf(c.s[k]);
        c.inPlane += c.side[k] == 0 ? 1 : 0;
        above = above || c.side[k] > 0;
        below = below || c.side[k] < 0;
    }
    c.touches = c.inPlane > 0 || (above && below);
    return 0;
}

int BVHPlaneTracer::classifyFace(std::int32_t faceId, int& where) const {
    Corners c;
    const int status = readCorners(faceId, c);
    if (status != 0) return status;
    where = !c.touches ? 0 : (c.inPlane == c.count ? 2 : 1);
    return 0;
}

bool BVHPlaneTracer::takeEdge(std::int32_t a, std::int32_t b) { return m_inPlaneEdges.insert(PolyEdgeS(a, b)).second; }

void BVHPlaneTracer::appendSections(std::int32_t faceId, const Corners& c) {
    PlaneSectionS record;
    record.faceId = faceId;
    const int n = c.count;
    // Sides that join an above corner and a below corner, in side order.
    auto crossings = [&](double* first, double* second) {
        int found = 0;
        for (int k = 0; k < n && found < 2; ++k) {
            const int w = (k + 1) % n;
            if (c.side[k] * c.side[w] >= 0) continue;
            crossingPoint(c.p[k], c.s[k], c.p[w], c.s[w], found == 0 ? first : second);
            ++found;
        }
    };
    if (c.inPlane == n) {
        record.kind = 3;
    } else if (c.inPlane == 3) {
        // A quadrangle bent off the plane at one corner: its two sides in the
        // plane are section edges like any other, each given once.
        record.kind = 1;
        for (int k = 0; k < n; ++k) {
            const int w = (k + 1) % n;
            if (c.side[k] != 0 || c.side[w] != 0 || !takeEdge(c.ids[k], c.ids[w])) continue;
            copy3(c.p[k], record.start);
            copy3(c.p[w], record.end);
            m_sections->push_back(record);
        }
        return;
    } else if (c.inPlane == 2) {
        int a = -1, b = -1;
        for (int k = 0; k < n; ++k)
            if (c.side[k] == 0) (a < 0 ? a : b) = k;
        if (!takeEdge(c.ids[a], c.ids[b])) return;
        record.kind = 1;
        copy3(c.p[a], record.start);
        copy3(c.p[b], record.end);
    } else if (c.inPlane == 1) {
        int on = 0, above = 0, below = 0;
        for (int k = 0; k < n; ++k) {
            if (c.side[k] == 0) on = k;
            above += c.side[k] > 0 ? 1 : 0;
            below += c.side[k] < 0 ? 1 : 0;
        }
        copy3(c.p[on], record.start);
        if (above > 0 && below > 0) {
            record.kind = 2;
            double unused[3];
            crossings(record.end, unused);
        } else {
            record.kind = 0;
        }
    } else {
        record.kind = 2;
        crossings(record.start, record.end);
    }
    m_sections->push_back(record);
}

int BVHPlaneTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    m_inPlaneEdges.clear();
    return 0;
}

int BVHPlaneTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    return 0;
}

int BVHPlaneTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) {
    if (!m_results && !m_sections) return -9;
    return setTarget(mesh, cloud);
}

int BVHPlaneTracer::traceFacesAll(const std::vector<std::int32_t>& ids) {
    // Sections need each face's geometry even where a whole node is taken.
    if (!m_results) return traceFaces(ids, nullptr);
    for (std::int32_t id : ids) m_results->push_back(VolumeResultS{id, 0});
    return 0;
}

int BVHPlaneTracer::traceFaces(const std::vector<std::int32_t>& ids, void*) {
    if (!m_results && !m_sections) return -9;
    for (std::int32_t id : ids) {
        Corners c;
        const int status = readCorners(id, c);
        if (status != 0) return status;
        if (!c.touches) continue;
        if (m_results) m_results->push_back(VolumeResultS{id, c.inPlane == c.count ? 0 : 1});
        else appendSections(id, c);
    }
    return 0;
}

bool BVHPlaneTracer::setPlane(const double* normal, const double* point) {
    if (!normal || !point) return false;
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A refused normal leaves the previous plane whole.
    if (!(length >= 2.220446049250313e-16) || !std::isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) {
        m_normal[i] = normal[i] / length;
        m_origin[i] = point[i];
    }
    return true;
}

void BVHPlaneTracer::setSectionContainer(std::vector<PlaneSectionS>* sections) {
    m_sections = sections;
    m_results = nullptr;
}

void BVHPlaneTracer::setResultContainer(std::vector<VolumeResultS>* results) {
    m_results = results;
    m_sections = nullptr;
}

} // namespace Facetta
