#include "mesh/PolyResultPointCloud.h"

#include <facetta/PointCloudI.h>
#include <facetta/SubCloudS.h>

namespace Facetta {

PolyResultPointCloud::~PolyResultPointCloud() {
    delete m_cloud;
    delete m_subCloud;
}

int PolyResultPointCloud::getStatus() const { return m_status; }
void PolyResultPointCloud::setStatus(int status) { m_status = status; }

bool PolyResultPointCloud::takePointCloud(PointCloudI*& cloud) {
    if (!m_hasCloud) return false;
    cloud = m_cloud;
    m_cloud = nullptr;
    m_hasCloud = false;
    return true;
}

bool PolyResultPointCloud::takeSubCloud(SubCloudS*& subCloud) {
    if (!m_hasSubCloud) return false;
    subCloud = m_subCloud;
    m_subCloud = nullptr;
    m_hasSubCloud = false;
    return true;
}

void PolyResultPointCloud::setPointCloud(PointCloudI* cloud) {
    if (!cloud || cloud == m_cloud) return;
    delete m_cloud;
    m_cloud = cloud;
    m_hasCloud = true;
}

void PolyResultPointCloud::setSubCloud(SubCloudS* subCloud) {
    if (!subCloud || subCloud == m_subCloud) return;
    delete m_subCloud;
    m_subCloud = subCloud;
    m_hasSubCloud = true;
}

bool PolyResultPointCloud::beginSubCloud(PointCloudI* cloud) {
    if (m_subCloud) return false;
    m_subCloud = new SubCloudS;
    m_subCloud->mCloudP = cloud;
    return true;
}

bool PolyResultPointCloud::appendPoint(std::int32_t pointId) {
    if (!m_subCloud) return false;
    m_subCloud->mPointIds.push_back(pointId);
    return true;
}

bool PolyResultPointCloud::markSubCloudHeld() {
    if (!m_subCloud) return false;
    m_hasSubCloud = true;
    return true;
}

ResultPointCloudI* createResultPointCloud() { return new PolyResultPointCloud(); }

void deleteResultPointCloud(ResultPointCloudI* result) { delete result; }

} // namespace Facetta
