#include "bvh/BVHCompositePointTracer.h"

#include "bvh/CompositeMembers.h"

namespace Facetta {

int BVHCompositePointTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    return bvh::combinedCheckBox(m_members, box);
}

int BVHCompositePointTracer::initTrace(PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    m_cloud = cloud;
    return bvh::startMembers(m_members, m_flags,
                             [&](BVHCompositablePointTracerI& member) { return member.setTarget(cloud); });
}

int BVHCompositePointTracer::traceAll(const std::vector<std::int32_t>& ids) {
    if (!m_results) return -9;
    for (std::int32_t id : ids) m_results->push_back(VolumeResultS{id, 0});
    return 0;
}

int BVHCompositePointTracer::traceItems(const std::vector<std::int32_t>& ids) {
    if (!m_results) return -9;
    return bvh::keepAccepted(m_members, m_flags, ids, *m_results, [&] { return bvh::readPoints(m_cloud, ids); });
}

bool BVHCompositePointTracer::addTracer(BVHCompositablePointTracerI* member) {
    if (!member) return false;
    m_members.push_back(member);
    return true;
}

void BVHCompositePointTracer::setResultContainer(std::vector<VolumeResultS>* results) { m_results = results; }

} // namespace Facetta
