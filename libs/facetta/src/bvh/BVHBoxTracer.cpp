#include "bvh/BVHBoxTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

namespace Facetta {

using Numerix::MathematicalOperator;

void BVHBoxTracer::rebuildSearchBox() {
    if (!m_placed) {
        m_searchBox = m_box;
        return;
    }
    m_searchBox = Numerix::AABBT<double, 3>::emptyBox();
    for (int corner = 0; corner < 8; ++corner) {
        const double c[3] = {(corner & 1) ? m_box.getMax()[0] : m_box.getMin()[0],
                             (corner & 2) ? m_box.getMax()[1] : m_box.getMin()[1],
                             (corner & 4) ? m_box.getMax()[2] : m_box.getMin()[2]};
        double moved[3];
        MathematicalOperator::movePoint(moved, m_placement, c);
        m_searchBox.add(moved);
    }
}

bool BVHBoxTracer::inside(const double* p) const {
    double q[3] = {p[0], p[1], p[2]};
    if (m_placed) MathematicalOperator::movePoint(q, m_toBoxFrame, p);
    for (int i = 0; i < 3; ++i)
        if (q[i] < m_box.getMin()[i] || m_box.getMax()[i] < q[i]) return false;
    return true;
}

// The first three corners decide: all inside 2, some inside 1, none: 1 when
// the triangle passes through the box, else 0.
int BVHBoxTracer::classify(const double* const* v) const {
    int in = 0;
    for (int k = 0; k < 3; ++k) in += inside(v[k]) ? 1 : 0;
    if (in == 3) return 2;
    if (in > 0) return 1;
    double w[3][3];
    for (int k = 0; k < 3; ++k) {
        if (m_placed) MathematicalOperator::movePoint(w[k], m_toBoxFrame, v[k]);
        else for (int i = 0; i < 3; ++i) w[k][i] = v[k][i];
    }
    bool meets = false;
    if (MathematicalOperator::checkInterferenceOfBoxAndTriangle(m_box, w[0], w[1], w[2], meets) != 0) return 0;
    return meets ? 1 : 0;
}

int BVHBoxTracer::classifyFace(std::int32_t faceId, int& where) const {
    double p[3][3];
    const int status = readFace(faceId, p);
    if (status != 0) return status;
    const double* v[3] = {p[0], p[1], p[2]};
    where = classify(v);
    return 0;
}

int BVHBoxTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    if (m_changed) rebuildSearchBox();
    return 0;
}

int BVHBoxTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    if (m_changed) rebuildSearchBox();
    return 0;
}

int BVHBoxTracer::traceFaceLeaf(const bvh::FaceLeafData& data, std::int32_t begin, std::int32_t count, void*) {
    for (std::int32_t i = begin; i < begin + count; ++i) {
        const double* c = data.corners + 12 * static_cast<std::ptrdiff_t>(i);
        const double* v[3] = {c, c + 3, c + 6};
        const int where = classify(v);
        if (where > 0) m_results->push_back(VolumeResultS{data.ids[i], where == 2 ? 0 : 1});
    }
    return 0;
}

int BVHBoxTracer::tracePointLeaf(const bvh::PointLeafData& data, std::int32_t begin, std::int32_t count) {
    for (std::int32_t i = begin; i < begin + count; ++i) {
        if (inside(data.coordinates + 3 * static_cast<std::ptrdiff_t>(i)))
            m_results->push_back(VolumeResultS{data.ids[i], 0});
    }
    return 0;
}

bool BVHBoxTracer::setBox(const Numerix::AABBT<double, 3>& box) {
    m_box = box;
    m_placed = false;
    m_changed = true;
    return true;
}

bool BVHBoxTracer::setBox(const Numerix::AABBT<double, 3>& box, const Numerix::Matrix4& placement) {
    m_box = box;
    Numerix::Matrix4 inverse;
    if (!placement.getInverseTranceformation(inverse)) return false;
    m_toBoxFrame = inverse;
    m_placement = placement;
    m_placed = true;
    m_changed = true;
    return true;
}

} // namespace Facetta
