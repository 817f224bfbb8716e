// Projection UV mapper: UV = coordinates of the vertex along the plane's axes.
#include "uv/PolyProjectionUVMapper.h"

#include "mesh/PolyResultUVMapping.h"
#include "uv/UVLayoutSupport.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>

#include <numerix/MathematicalOperator.h>
#include <vectora/GeometricFactory.h>

#include <new>

namespace Facetta {

PolyProjectionUVMapperI* PolyProjectionUVMapperI::createProjectionUVMapper() {
    try {
        auto plane = Vectora::GeometricFactory::createGeoPlane(3);
        if (!plane) return nullptr;
        return new PolyProjectionUVMapper(std::move(plane));
    } catch (...) {
        return nullptr;
    }
}

void PolyProjectionUVMapper::setPolyHedron(const SubPolyS& region) {
    m_target.mMasterSP = region.mMasterSP;
    m_target.mFaceIds = region.mFaceIds;
    m_isRegion = true;
}

void PolyProjectionUVMapper::setPolyHedron(PolyHedronI& mesh) {
    m_target.mMasterSP = &mesh;
    m_isRegion = false;
}

bool PolyProjectionUVMapper::setPlane(const Vectora::GeoPlaneI& plane) {
    m_plane->setOrigin(plane.getOrigin());
    if (!m_plane->setNormal(plane.getNormal())) return false;
    Numerix::PointT<double, 3> u, v;
    if (!plane.getAxes(u, v) &&
        Numerix::MathematicalOperator::getXYVectorFromZVector(plane.getNormal(), u, v, true) < 0)
        return false;
    return m_plane->setUAxis(u, false);
}

ResultUVMappingI* PolyProjectionUVMapper::execute() {
    auto* result = new (std::nothrow) PolyResultUVMapping();
    if (!result) return nullptr;
    PolyHedronI* mesh = m_target.mMasterSP;
    if (!mesh) {
        result->setStatus(ePolyBadArgument);
        return result;
    }
    std::vector<std::int32_t> ids;
    int status = 0;
    if (m_isRegion) {
        status = PolyHedronOperator::getVerticesIncludedInFaces(m_target, ids);
    } else {
        const PointCloudI* cloud = mesh->getPointCloudI();
        status = cloud ? cloud->getAllIdOfPoint(ids) : ePolyBadArgument;
    }
    if (status < 0) {
        result->setStatus(status);
        return result;
    }

    auto& uv = result->uvPoints();
    uv.assign(ids.size(), Numerix::PointT<double, 2>(0.0, 0.0));
    const unsigned workers = UVLayout::projectionWorkersFor(ids.size(), Numerix::usableThreadCount());
    std::vector<int> slots(std::max(1u, workers), 0);
    UVLayout::forRanges(ids.size(), workers, [&](unsigned t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const double* p = mesh->getPointerOfPoint(ids[k]);
            if (!p || m_plane->getParameter(Numerix::PointT<double, 3>(p), uv[k][0], uv[k][1]) < 0) {
                slots[t] = ePolyStepFailed;
                return;
            }
        }
    });
    for (int slot : slots)
        if (slot < 0) {
            result->setStatus(slot);
            return result;
        }

    if (m_normalize != 0) {
        UVLayout::Extent extent;
        const double s = UVLayout::normalize(uv, extent);
        result->setScale(s);
        result->setURange(0.0, extent.width * s);
        result->setVRange(0.0, extent.height * s);
    } else {
        const UVLayout::Extent extent = UVLayout::extentOf(uv);
        result->setURange(extent.minU, extent.minU + extent.width);
        result->setVRange(extent.minV, extent.minV + extent.height);
    }
    result->vertexIds() = std::move(ids);
    result->setStatus(0);
    return result;
}

} // namespace Facetta
