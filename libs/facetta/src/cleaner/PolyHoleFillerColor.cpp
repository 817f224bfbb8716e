// Material and vertex colour of a new hole patch, taken from its surroundings.
#include "cleaner/PolyHoleFiller.h"

#include <facetta/EPolyReturn.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/LoggerI.h>

#include <limits>
#include <sstream>
#include <unordered_set>

namespace Facetta {

namespace {

constexpr std::int32_t kVertexColor = 10001;

} // namespace

int PolyHoleFiller::colorFaces() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::colorFaces");
    if (trace) {
        logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::colorFaces: UV= %s, material= %s, Vcolor= %s",
                         m_uv ? L"true" : L"false", m_materials ? L"true" : L"false",
                         m_vertexColors ? L"true" : L"false");
        std::wostringstream text;
        text << L"m_materials= (";
        for (std::size_t i = 0; i < m_materialList.size(); ++i) text << (i ? L" " : L"") << m_materialList[i];
        text << L")";
        logger.printLine(eLogLevelDetail2, L"%s", text.str().c_str());
    }

    if (m_materialList.size() == 1) {
        FaceAttributeU value{};
        value.iValue = m_materialList.front();
        for (std::int32_t f : m_newFaces) m_work->setAttribute(f, eFaceAttrMaterial, value, false);
    }
    // Meshes here carry no UV faces, so a UV-parameterised source cannot hand
    // its parameters to the patch: that counts as an incomplete transfer below.

    if (m_vertexColors) {
        std::vector<std::int32_t> loopIds, workIds;
        m_loop->getVertexIds(loopIds);
        m_workLoop->getVertexIds(workIds);
        const PointCloudI* sourceCloud = m_source->getPointCloudI();
        PointCloudI* workCloud = m_work->getPointCloudI();
        std::vector<PointAttributeU> colors(loopIds.size());
        std::vector<Numerix::PointT<double, 3>> points(loopIds.size());
        for (std::size_t i = 0; i < loopIds.size(); ++i) {
            sourceCloud->getAttribute(loopIds[i], kVertexColor, colors[i], true);
            m_source->getCoordinatesOfPoint(loopIds[i], points[i]);
        }
        const std::unordered_set<std::int32_t> onLoop(workIds.begin(), workIds.end());
        std::unordered_set<std::int32_t> done;
        std::vector<std::int32_t> corners;
        for (std::int32_t f : m_newFaces) {
            m_work->getVerticesOfFace(f, corners, false);
            for (std::int32_t v : corners) {
                if (onLoop.count(v) || !done.insert(v).second) continue;
                Numerix::PointT<double, 3> p;
                if (m_work->getCoordinatesOfPoint(v, p) < 0 || points.empty()) continue;
                std::size_t nearest = 0;
                double best = std::numeric_limits<double>::max();
                for (std::size_t i = 0; i < points.size(); ++i) {
                    const double d = (points[i] - p).dot(points[i] - p);
                    if (d < best) {
                        best = d;
                        nearest = i;
                    }
                }
                workCloud->setAttribute(v, kVertexColor, colors[nearest], true);
            }
        }
        return ePolySuccess;
    }
    if (m_uv || (m_materials && m_materialList.size() != 1)) {
        if (trace) logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::colorFaces: status = FACETTA_WARN2");
        return 2;
    }
    return ePolySuccess;
}

} // namespace Facetta
