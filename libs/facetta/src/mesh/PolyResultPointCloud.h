#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultPointCloudI.h>

#include <cstdint>

namespace Facetta {

class FACETTA_EXPORT PolyResultPointCloud final : public ResultPointCloudI {
public:
    PolyResultPointCloud() = default;
    ~PolyResultPointCloud() override;
    PolyResultPointCloud(const PolyResultPointCloud&) = delete;
    PolyResultPointCloud& operator=(const PolyResultPointCloud&) = delete;

    int getStatus() const override;
    void setStatus(int status) override;
    bool takePointCloud(PointCloudI*& cloud) override;
    bool takeSubCloud(SubCloudS*& subCloud) override;
    void setPointCloud(PointCloudI* cloud) override;
    void setSubCloud(SubCloudS* subCloud) override;

    // Building a sub-cloud point by point: begin (only while none exists), append, mark held.
    bool beginSubCloud(PointCloudI* cloud);
    bool appendPoint(std::int32_t pointId);
    bool markSubCloudHeld();

private:
    int m_status = -12;
    PointCloudI* m_cloud = nullptr;
    SubCloudS* m_subCloud = nullptr;
    bool m_hasCloud = false;
    bool m_hasSubCloud = false;
};

} // namespace Facetta
