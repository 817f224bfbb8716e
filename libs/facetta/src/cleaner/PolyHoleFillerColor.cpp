// Material, UV and vertex colour of a new hole patch, taken from its
// surroundings, and of the vertices inserted on loop edges.
#include "cleaner/PolyHoleFiller.h"
#include "mesh/IdListText.h"

#include <facetta/EPolyReturn.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <unordered_set>
#include <utility>

namespace Facetta {

namespace {

constexpr std::int32_t kVertexColor = 10001;
using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

// Position of id among the first three ids of a face; -1 when absent.
int cornerOf(const PolygonFaceS& face, std::int32_t id) {
    for (int c = 0; c < 3; ++c)
        if (face[c] == id) return c;
    return -1;
}

// UV point of vertex at its corner of the face's UV face; false when the face,
// the corner, the UV face or its UV vertex is missing.
bool uvThroughFace(const ParameterizedPolyHedronI& mesh, std::int32_t face, std::int32_t vertex, Point2& uv,
                   std::int32_t* uvVertex = nullptr) {
    if (face < 0) return false;
    const PolygonFaceS* record = mesh.getPointerOfFace(face);
    const std::int32_t uvFace = mesh.getUVFaceId(face);
    if (!record || uvFace < 0) return false;
    const int corner = cornerOf(*record, vertex);
    const PolyHedronI* uvSide = mesh.getUVPolyHedron();
    const PolygonFaceS* uvRecord = uvSide->getPointerOfFace(uvFace);
    if (corner < 0 || !uvRecord) return false;
    const std::int32_t id = (*uvRecord)[corner];
    Point3 p;
    if (!uvSide->getPointCloudI()->isEffectivePoint(id) || uvSide->getCoordinatesOfPoint(id, p) < 0) return false;
    uv = Point2(p[0], p[1]);
    if (uvVertex) *uvVertex = id;
    return true;
}

} // namespace

PolyHoleFiller::EdgeUV PolyHoleFiller::edgeUV(int edge) const {
    EdgeUV result;
    const auto* uvMesh = dynamic_cast<const ParameterizedPolyHedronI*>(m_source);
    const int n = static_cast<int>(m_adjacentFaces.size());
    if (!uvMesh || edge < 0 || edge >= n || !m_loop) return result;
    const int next = (edge + 1) % n;
    std::int32_t vi = -1, vj = -1;
    m_loop->getVertexId(edge, vi);
    m_loop->getVertexId(next, vj);
    const auto face = [&](int e) { return m_adjacentFaces[static_cast<std::size_t>(e)]; };
    // A gap edge has no face: each end is read from the face on its other side.
    const std::int32_t startFace = face(edge) < 0 ? face((edge + n - 1) % n) : face(edge);
    const std::int32_t endFace = face(edge) < 0 ? face(next) : face(edge);
    result.found =
        uvThroughFace(*uvMesh, startFace, vi, result.start) && uvThroughFace(*uvMesh, endFace, vj, result.end);
    return result;
}

void PolyHoleFiller::colorVertex(PolyHedronI* mesh, const std::vector<std::int32_t>& loopIds, int edge, double ratio,
                                 std::int32_t vertex) {
    colorVertex(mesh, loopIds, edge, ratio, vertex, edgeUV(edge), true);
}

void PolyHoleFiller::colorVertex(PolyHedronI* mesh, const std::vector<std::int32_t>& loopIds, int edge, double ratio,
                                 std::int32_t vertex, const EdgeUV& uv, bool withUV) {
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHoleFiller::colorVertex"))
        logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::colorVertex: idx= %d, ratio= %g, vid= %d", edge, ratio,
                         vertex);
    const int n = static_cast<int>(loopIds.size());
    if (!mesh || edge < 0 || edge >= n) return;
    const int next = edge + 1 == n ? 0 : edge + 1;
    if (withUV && m_uv && m_materialList.size() == 1 && uv.found)
        if (auto* uvMesh = dynamic_cast<ParameterizedPolyHedronI*>(mesh)) {
            const Point2 at = uv.start * (1.0 - ratio) + uv.end * ratio;
            std::int32_t uvId = -1;
            uvMesh->createUVVertex(vertex, at, uvId, -1);
        }
    if (m_vertexColors) {
        PointCloudI* cloud = mesh->getPointCloudI();
        PointAttributeU a{}, b{};
        if (!cloud || cloud->getAttribute(loopIds[static_cast<std::size_t>(edge)], kVertexColor, a, true) != 0 ||
            cloud->getAttribute(loopIds[static_cast<std::size_t>(next)], kVertexColor, b, true) != 0)
            return;
        PointAttributeU blended{};
        if (m_blender->blend(a.fValue, b.fValue, static_cast<float>(ratio), blended.fValue, 4))
            cloud->setAttribute(vertex, kVertexColor, blended, true);
    }
}

int PolyHoleFiller::colorFaces() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::colorFaces");
    if (trace) {
        logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::colorFaces: UV= %s, material= %s, Vcolor= %s",
                         m_uv ? L"true" : L"false", m_materials ? L"true" : L"false",
                         m_vertexColors ? L"true" : L"false");
        logger.printLine(eLogLevelDetail2, L"m_materials= %s", idListText(m_materialList).c_str());
    }

    std::vector<std::int32_t> loopIds, workIds;
    m_loop->getVertexIds(loopIds);
    m_workLoop->getVertexIds(workIds);
    const std::vector<std::int32_t> inner = getInnerVertices();

    FaceAttributeU material{};
    const auto* sourceUV = dynamic_cast<const ParameterizedPolyHedronI*>(m_source);
    auto* workUV = dynamic_cast<ParameterizedPolyHedronI*>(m_work);
    if (m_uv && m_materialList.size() == 1 && m_materialList.front() >= 0 && m_uvContinuity && sourceUV && workUV) {
        if (trace) logger.printLine(eLogLevelDetail2, L"ivertices= %s", idListText(inner).c_str());
        // The loop vertices keep the UV they have in the faces around the hole.
        std::vector<std::pair<std::int32_t, Point2>> boundary;
        const int n = static_cast<int>(loopIds.size());
        std::unordered_set<std::int32_t> uvIds;
        for (int i = 0; i < n && i < static_cast<int>(workIds.size()); ++i) {
            const std::int32_t s = loopIds[static_cast<std::size_t>(i)], w = workIds[static_cast<std::size_t>(i)];
            sourceUV->getUVVertexIds(s, uvIds);
            if (uvIds.empty()) continue;
            Point2 uv;
            if (uvIds.size() == 1) {
                Point3 p;
                if (sourceUV->getUVPolyHedron()->getCoordinatesOfPoint(*uvIds.begin(), p) < 0) continue;
                boundary.emplace_back(w, Point2(p[0], p[1]));
                continue;
            }
            const std::int32_t own = m_adjacentFaces[static_cast<std::size_t>(i)];
            const std::int32_t previous = m_adjacentFaces[static_cast<std::size_t>((i + n - 1) % n)];
            if (own < 0) {
                if (!uvThroughFace(*sourceUV, previous, s, uv)) {
                    logger.printLine(eLogLevelError,
                                     L"PolyHoleFiller::colorFaces: invalid UVvertex found 3dv%d has %d UVvertex, "
                                     L"ignode it.",
                                     w, static_cast<int>(uvIds.size()));
                    continue;
                }
            } else if (!uvThroughFace(*sourceUV, own, s, uv) && !uvThroughFace(*sourceUV, previous, s, uv)) {
                logger.printLine(eLogLevelError,
                                 L"PolyHoleFiller::colorFaces: invalid UVvertex found v%d has %d UVvertex, ignode it.",
                                 w, static_cast<int>(uvIds.size()));
                continue;
            }
            boundary.emplace_back(w, uv);
        }
        SubPolyS region;
        region.mMasterSP = m_work;
        region.mFaceIds = m_newFaces;
        if (PolyHedronOperator::PolyMVCUVFaceCreator(boundary, region) != 0) {
            if (trace) logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::colorFaces: status = FACETTA_WARN2");
            return 2;
        }
        material.iValue = m_materialList.front();
        for (std::int32_t f : m_newFaces) m_work->setAttribute(f, eFaceAttrMaterial, material, false);
        return ePolySuccess;
    }

    if (m_materialList.size() == 1) {
        material.iValue = m_materialList.front();
        for (std::int32_t f : m_newFaces) m_work->setAttribute(f, eFaceAttrMaterial, material, false);
    }
    if (m_uv) {
        // Without a UV transfer the patch carries the attribute's initial
        // material and no UV faces.
        std::vector<std::int32_t> attributeIds;
        std::vector<FaceAttributeU> initialValues;
        m_work->getAttributeList(attributeIds, &initialValues);
        FaceAttributeU initial{};
        initial.iValue = -1;
        for (std::size_t k = 0; k < attributeIds.size(); ++k)
            if (attributeIds[k] == eFaceAttrMaterial) initial = initialValues[k];
        for (std::int32_t f : m_newFaces) {
            FaceAttributeU value{};
            if (m_work->getAttribute(f, eFaceAttrMaterial, value, true) == 0 && value.iValue >= 0)
                m_work->setAttribute(f, eFaceAttrMaterial, initial, false);
        }
        if (workUV)
            for (std::int32_t f : m_newFaces) workUV->deleteUVFaceOfFace(f, nullptr, true);
    }

    if (m_vertexColors) {
        const PointCloudI* sourceCloud = m_source->getPointCloudI();
        PointCloudI* workCloud = m_work->getPointCloudI();
        std::vector<PointAttributeU> colors(loopIds.size());
        std::vector<Point3> points(loopIds.size());
        for (std::size_t i = 0; i < loopIds.size(); ++i) {
            sourceCloud->getAttribute(loopIds[i], kVertexColor, colors[i], true);
            m_source->getCoordinatesOfPoint(loopIds[i], points[i]);
        }
        for (std::int32_t v : inner) {
            Point3 p;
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
        return ePolySuccess;
    }
    if (m_uv || (m_materials && m_materialList.size() != 1)) {
        if (trace) logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::colorFaces: status = FACETTA_WARN2");
        return 2;
    }
    return ePolySuccess;
}

} // namespace Facetta
