// Hole loop preparation: round-hole test, faces next to the loop, attribute
// flags and the work mesh and loop the triangulation runs on.
#include "cleaner/PolyHoleFiller.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

void PolyHoleFiller::computeAdjacentFaces(std::vector<std::int32_t>& adjacent) const {
    std::vector<std::int32_t> ids;
    m_loop->getVertexIds(ids);
    const std::size_t n = ids.size();
    adjacent.assign(n, -1);
    std::vector<std::int32_t> faces;
    for (std::size_t i = 0; i < n; ++i) {
        const int status = m_source->getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], faces);
        if (status >= 0 && !faces.empty()) adjacent[i] = faces.front();
    }
}

int PolyHoleFiller::prepareLoop(bool trace) {
    LoggerI& logger = GetLogger(nullptr);
    using Point3 = Numerix::PointT<double, 3>;

    // Round hole: the loop stays close to its best-fitting plane.
    std::vector<Point3> points;
    m_loop->getCoordinatesOfVertices(points);
    Point3 origin{0.0, 0.0, 0.0}, normal{0.0, 0.0, 0.0};
    Numerix::MathematicalOperator::fittingPlaneByLSM(points, origin, normal);
    double lowest = 0.0, highest = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = (points[i] - origin).dot(normal);
        if (i == 0 || d < lowest) lowest = d;
        if (i == 0 || d > highest) highest = d;
    }
    const double hrange = highest - lowest;
    double area = 0.0;
    m_loop->getArea(area);
    m_round = area > 0.0 && hrange / std::sqrt(area) <= 0.3;
    if (trace)
        logger.printLine(eLogLevelDetail3, L" area %g, hrange %g, round=%s", area, hrange,
                         m_round ? L"true" : L"false");

    computeAdjacentFaces(m_adjacentFaces);

    m_uv = m_source->isParameterized();
    m_materials = m_source->isEnabledAttribute(eFaceAttrMaterial);
    m_vertexColors = m_source->getPointCloudI() && m_source->getPointCloudI()->isEnabledAttribute(10001);
    m_materialList.clear();
    if (m_materials) {
        for (std::int32_t f : m_adjacentFaces) {
            if (f < 0) continue;
            FaceAttributeU value{};
            if (m_source->getAttribute(f, eFaceAttrMaterial, value, true) == 0) m_materialList.push_back(value.iValue);
        }
        std::sort(m_materialList.begin(), m_materialList.end());
        m_materialList.erase(std::unique(m_materialList.begin(), m_materialList.end()), m_materialList.end());
    }

    std::vector<std::int32_t> loopIds;
    m_loop->getVertexIds(loopIds);
    const int n = static_cast<int>(loopIds.size());
    std::vector<std::int32_t> workIds;
    if (m_outputType == 0) {
        m_work = m_source;
        m_patch.reset();
        workIds = loopIds;
    } else {
        m_patch.reset(PolyHedronFactory::createPolyHedron(3, 2 * n));
        m_work = m_patch.get();
        if (!m_patch) return ePolyAllocationFailed;
        std::vector<std::int32_t> attributeIds;
        std::vector<FaceAttributeU> faceInitial;
        m_source->getAttributeList(attributeIds, &faceInitial);
        for (std::size_t k = 0; k < attributeIds.size(); ++k)
            if (m_patch->enableAttribute(attributeIds[k], &faceInitial[k]) < 0) return ePolyStepFailed;
        const PointCloudI* sourceCloud = m_source->getPointCloudI();
        PointCloudI* patchCloud = m_patch->getPointCloudI();
        std::vector<std::int32_t> pointAttributeIds;
        std::vector<PointAttributeU> pointInitial;
        if (sourceCloud) sourceCloud->getAttributeList(pointAttributeIds, &pointInitial);
        for (std::size_t k = 0; k < pointAttributeIds.size(); ++k)
            if (patchCloud->enableAttribute(pointAttributeIds[k], &pointInitial[k]) < 0) return ePolyStepFailed;
        for (int i = 0; i < n; ++i) {
            std::int32_t id = -1;
            if (m_patch->createVertex(points[static_cast<std::size_t>(i)], id, -1) < 0) return ePolyStepFailed;
            workIds.push_back(id);
            for (std::int32_t attributeId : pointAttributeIds) {
                PointAttributeU value{};
                if (sourceCloud->getAttribute(loopIds[static_cast<std::size_t>(i)], attributeId, value, true) == 0)
                    patchCloud->setAttribute(id, attributeId, value, true);
            }
        }
    }

    // Nothing is subdivided while remeshing is off; the boundary length stays 0.
    m_meanBoundaryLength = 0.0;
    m_workLoop.reset(PolyLineFactory::createPolyLoop(m_work, workIds));
    if (!m_workLoop) return ePolyAllocationFailed;
    m_vertexCount = n;
    computeAdjacentFaces(m_adjacentFaces);
    return ePolySuccess;
}

} // namespace Facetta
