#include "bvh/BVHCompositeTracer.h"

#include "bvh/CompositeMembers.h"

namespace Facetta {

int BVHCompositeTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    return m_pointMode ? bvh::combinedCheckBox(m_pointMembers, box) : bvh::combinedCheckBox(m_faceMembers, box);
}

int BVHCompositeTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    m_pointMode = false;
    m_mesh = mesh;
    m_cloud = cloud;
    return bvh::startMembers(m_faceMembers, m_flags,
                             [&](BVHCompositableFaceTracerI& member) { return member.setTarget(mesh, cloud); });
}

int BVHCompositeTracer::initPointTrace(PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    m_pointMode = true;
    m_cloud = cloud;
    return bvh::startMembers(m_pointMembers, m_flags,
                             [&](BVHCompositablePointTracerI& member) { return member.setTarget(cloud); });
}

int BVHCompositeTracer::takeAll(const std::vector<std::int32_t>& ids) {
    if (!m_results) return -9;
    for (std::int32_t id : ids) m_results->push_back(VolumeResultS{id, 0});
    return 0;
}

int BVHCompositeTracer::traceAll(const std::vector<std::int32_t>& ids) { return takeAll(ids); }

int BVHCompositeTracer::tracePointAll(const std::vector<std::int32_t>& ids) { return takeAll(ids); }

int BVHCompositeTracer::traceItems(const std::vector<std::int32_t>& ids, void*) {
    if (!m_results) return -9;
    return bvh::keepAccepted(m_faceMembers, m_flags, ids, *m_results,
                             [&] { return bvh::readFaces(m_mesh, m_cloud, ids); });
}

int BVHCompositeTracer::tracePointItems(const std::vector<std::int32_t>& ids) {
    if (!m_results) return -9;
    return bvh::keepAccepted(m_pointMembers, m_flags, ids, *m_results, [&] { return bvh::readPoints(m_cloud, ids); });
}

bool BVHCompositeTracer::addFaceTracer(BVHCompositableFaceTracerI* member) {
    if (!member) return false;
    m_faceMembers.push_back(member);
    return true;
}

bool BVHCompositeTracer::addPointTracer(BVHCompositablePointTracerI* member) {
    if (!member) return false;
    m_pointMembers.push_back(member);
    return true;
}

void BVHCompositeTracer::setResultContainer(std::vector<VolumeResultS>* results) { m_results = results; }

} // namespace Facetta
