// Vertex colours of the vertices a face division inserted, and UV faces of
// the new faces, interpolated from the divided faces.
#include "boolean/PolyBoolean.h"
#include "mesh/IdListText.h"

#include <facetta/EdgeDivisionS.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointColorBlenderI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace Facetta {

namespace {

constexpr std::int32_t kVertexColor = 10001;
using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using UVVertexMap = std::map<std::int32_t, std::map<std::int32_t, std::int32_t>>;

std::wstring edgeText(const EdgeDivisionS& d) {
    std::wostringstream text;
    text << L'<' << d.edge[0] << L' ' << d.edge[1] << L'>';
    return text.str();
}

std::wstring parameterMapText(const std::map<double, std::int32_t>& entries) {
    std::wostringstream text;
    text << L'{';
    bool first = true;
    for (const auto& [u, v] : entries) {
        if (!first) text << L", ";
        first = false;
        text << u << L':' << v;
    }
    text << L'}';
    return text.str();
}

template <class Map>
std::wstring idMapText(const Map& entries) {
    std::wostringstream text;
    text << L'{';
    bool first = true;
    for (const auto& [k, v] : entries) {
        if (!first) text << L", ";
        first = false;
        text << k << L':' << v;
    }
    text << L'}';
    return text.str();
}

// Position of id among the corners of the face; -1 when absent.
int cornerOf(const PolygonFaceS& face, std::int32_t id) {
    const int n = face.getNumberOfVertex();
    for (int c = 0; c < n; ++c)
        if (face[c] == id) return c;
    return -1;
}

class UVTransfer {
public:
    explicit UVTransfer(ParameterizedPolyHedronI& mesh) : m_mesh(mesh), m_uvSide(*mesh.getUVPolyHedron()) {}

    std::map<std::int32_t, std::int32_t> faceMap; // 3D face -> UV face
    UVVertexMap vertexMap;                        // vertex -> (3D face -> UV vertex)

    // The UV face of the 3D face, remembered; -1 when it has none.
    std::int32_t uvFaceOf(std::int32_t face) {
        if (auto it = faceMap.find(face); it != faceMap.end()) return it->second;
        const std::int32_t uvFace = m_mesh.getUVFaceId(face);
        if (uvFace >= 0) faceMap[face] = uvFace;
        return uvFace;
    }

    // The UV vertices that the entries of the edge record get in the face:
    // the face's own UV corners at the ends, new UV vertices between them.
    // False when the face, its UV face or an end corner is missing.
    bool placeOnEdge(const EdgeDivisionS& division, std::int32_t face, std::vector<std::int32_t>& uvIds) {
        uvIds.clear();
        const std::int32_t uvFace = uvFaceOf(face);
        if (uvFace < 0) return false;
        const PolygonFaceS* record = m_mesh.getPointerOfFace(face);
        const PolygonFaceS* uvRecord = m_uvSide.getPointerOfFace(uvFace);
        if (!record || !uvRecord) return false;
        const int ia = cornerOf(*record, division.edge[0]);
        const int ib = cornerOf(*record, division.edge[1]);
        if (ia < 0 || ib < 0) return false;
        const std::int32_t uvA = (*uvRecord)[ia], uvB = (*uvRecord)[ib];
        Point3 pa, pb;
        if (m_uvSide.getCoordinatesOfPoint(uvA, pa) != 0 || m_uvSide.getCoordinatesOfPoint(uvB, pb) != 0) return false;
        for (const auto& [u, vertex] : division.vertices) {
            std::int32_t id = -1;
            if (u == 0.0) {
                id = uvA;
            } else if (u == 1.0) {
                id = uvB;
            } else {
                const Point2 at(u * pb[0] + (1.0 - u) * pa[0], u * pb[1] + (1.0 - u) * pa[1]);
                if (m_mesh.createUVVertex(vertex, at, id, -1) != 0) id = -1;
            }
            uvIds.push_back(id);
        }
        return true;
    }

private:
    ParameterizedPolyHedronI& m_mesh;
    const PolyHedronI& m_uvSide;
};

} // namespace

void PolyBoolean::colorFaces(const std::vector<DividedFaceS>& dividedFaces,
                             const std::unordered_set<PolyEdgeS>& uvSeamEdges, PolyHedronI* mesh, double distance) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyBoolean::colorFaces");
    if (trace)
        logger.printLine(eLogLevelInfo, L"enter PolyBoolean::colorFaces: %d divided faces.",
                         static_cast<int>(dividedFaces.size()));
    std::unique_ptr<PointColorBlenderI> blender(PointColorBlenderI::createPointColorBlender());
    if (!blender) throw std::bad_alloc();
    blender->setMode(2);
    if (!mesh) return;

    // New vertices of each divided face: what its new faces use besides its
    // corners.
    std::vector<std::vector<std::int32_t>> pending(dividedFaces.size());
    for (std::size_t k = 0; k < dividedFaces.size(); ++k) {
        const DividedFaceS& divided = dividedFaces[k];
        std::vector<std::int32_t>& ids = pending[k];
        std::vector<std::int32_t> corners;
        for (std::int32_t f : divided.newFaces) {
            corners.clear();
            if (mesh->getVerticesOfFace(f, corners, true) != 0) continue;
            for (std::size_t c = 0; c < corners.size() && c < 3; ++c)
                if (std::find(divided.cornerIds.begin(), divided.cornerIds.end(), corners[c]) ==
                    divided.cornerIds.end())
                    ids.push_back(corners[c]);
        }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }

    // Vertices on the divided faces' edges, per edge; an edge is placed by
    // the first divided face that has it, the other one sees those vertices
    // as inner ones.
    std::map<PolyEdgeS, EdgeDivisionS> edges;
    for (std::size_t k = 0; k < dividedFaces.size(); ++k) {
        const DividedFaceS& divided = dividedFaces[k];
        if (divided.cornerIds.size() < 3) continue;
        for (int i = 0; i < 3; ++i) {
            const PolyEdgeS key(divided.cornerIds[static_cast<std::size_t>(i)],
                                divided.cornerIds[static_cast<std::size_t>((i + 1) % 3)]);
            if (edges.count(key) != 0) continue;
            EdgeDivisionS division;
            division.edge = key;
            division.vertices.emplace(0.0, key[0]);
            division.vertices.emplace(1.0, key[1]);
            Point3 pa, pb;
            if (mesh->getCoordinatesOfPoint(key[0], pa) == 0 && mesh->getCoordinatesOfPoint(key[1], pb) == 0) {
                std::vector<std::int32_t>& ids = pending[k];
                for (auto it = ids.begin(); it != ids.end();) {
                    Point3 p;
                    double u = 0.0;
                    if (mesh->getCoordinatesOfPoint(*it, p) == 0 &&
                        Numerix::MathematicalOperator::onLineSegment(p, pa, pb, distance, &u)) {
                        division.vertices.emplace(u, *it);
                        it = ids.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            edges.emplace(key, std::move(division));
        }
    }
    if (trace) {
        for (std::size_t k = 0; k < dividedFaces.size(); ++k)
            logger.printLine(eLogLevelDetail2, L"wVtxOnFace[%d] %s", dividedFaces[k].faceId,
                             idListText(pending[k]).c_str());
        for (const auto& [key, division] : edges)
            logger.printLine(eLogLevelDetail2, L"wVtxOnEdge %s %s", edgeText(division).c_str(),
                             parameterMapText(division.vertices).c_str());
    }

    // Colours: linear along the edges, barycentric inside the faces. All four
    // channels are blended.
    PointCloudI* cloud = mesh->getPointCloudI();
    if (cloud && cloud->isEnabledAttribute(kVertexColor)) {
        for (const auto& [key, division] : edges) {
            PointAttributeU ca{}, cb{};
            if (cloud->getAttribute(key[0], kVertexColor, ca, true) != 0 ||
                cloud->getAttribute(key[1], kVertexColor, cb, true) != 0)
                continue;
            for (const auto& [u, vertex] : division.vertices) {
                if (u == 0.0 || u == 1.0) continue;
                PointAttributeU colour{};
                if (!blender->blend(ca.fValue, cb.fValue, static_cast<float>(u), colour.fValue, 4)) continue;
                if (cloud->setAttribute(vertex, kVertexColor, colour, true) != 0) continue;
                if (trace)
                    logger.printLine(eLogLevelDetail2, L"v%d on edge %d-%d prm %g color=(%g %g %g)", vertex, key[0],
                                     key[1], u, colour.fValue[0], colour.fValue[1], colour.fValue[2]);
            }
        }
        for (std::size_t k = 0; k < dividedFaces.size(); ++k) {
            const DividedFaceS& divided = dividedFaces[k];
            if (pending[k].empty() || divided.cornerIds.size() < 3) continue;
            Point3 p[3];
            PointAttributeU c[3];
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
                const std::int32_t v = divided.cornerIds[static_cast<std::size_t>(i)];
                ok = mesh->getCoordinatesOfPoint(v, p[i]) == 0 && cloud->getAttribute(v, kVertexColor, c[i], true) == 0;
            }
            if (!ok) continue;
            for (std::int32_t vertex : pending[k]) {
                Point3 q;
                if (mesh->getCoordinatesOfPoint(vertex, q) != 0) continue;
                PointAttributeU colour{};
                if (!blender->blend(p[0].data(), p[1].data(), p[2].data(), c[0].fValue, c[1].fValue, c[2].fValue,
                                    q.data(), colour.fValue, 3, 4))
                    continue;
                if (cloud->setAttribute(vertex, kVertexColor, colour, true) != 0) continue;
                if (trace)
                    logger.printLine(eLogLevelDetail2, L"v%d on face %d(%d %d %d) color=(%g %g %g)", vertex,
                                     divided.faceId, divided.cornerIds[0], divided.cornerIds[1], divided.cornerIds[2],
                                     colour.fValue[0], colour.fValue[1], colour.fValue[2]);
            }
        }
    }

    // UV faces of the new faces, inside the UV faces of the divided faces.
    auto* uvMesh = mesh->isParameterized() ? dynamic_cast<ParameterizedPolyHedronI*>(mesh) : nullptr;
    if (!uvMesh || !uvMesh->getUVPolyHedron()) return;
    UVTransfer uv(*uvMesh);

    // Edge vertices first: a vertex on an edge shares its UV vertex with the
    // face across the edge unless the edge is a UV seam.
    std::vector<std::int32_t> adjacent, uvIds;
    for (const auto& [key, division] : edges) {
        adjacent.clear();
        mesh->getAdjacentFacesOfEdge(key, adjacent);
        const bool onSeam = uvSeamEdges.count(key) != 0;
        if (trace)
            logger.printLine(eLogLevelDetail2, L" edge(%d %d) seam= %s num adjf= %d %s", key[0], key[1],
                             onSeam ? L"true" : L"false", static_cast<int>(adjacent.size()),
                             idListText(adjacent).c_str());
        if (onSeam) {
            for (std::int32_t face : adjacent) {
                if (!uv.placeOnEdge(division, face, uvIds)) continue;
                std::size_t n = 0;
                for (const auto& entry : division.vertices) {
                    if (uvIds[n] >= 0) uv.vertexMap[entry.second][face] = uvIds[n];
                    ++n;
                }
            }
        } else {
            // Faces made by the division may share the edge and have no UV
            // face yet; the first face that has one places the vertices.
            bool placed = false;
            for (std::int32_t face : adjacent)
                if (uv.placeOnEdge(division, face, uvIds)) {
                    placed = true;
                    break;
                }
            if (!placed) continue;
            std::size_t n = 0;
            for (const auto& entry : division.vertices) {
                if (uvIds[n] >= 0)
                    for (std::int32_t face : adjacent) uv.vertexMap[entry.second][face] = uvIds[n];
                ++n;
            }
        }
    }

    // Inner vertices: their UV point inside the divided face. A vertex that
    // an edge already placed for this face keeps that UV vertex.
    for (std::size_t k = 0; k < dividedFaces.size(); ++k) {
        const DividedFaceS& divided = dividedFaces[k];
        const std::int32_t uvFace = uv.uvFaceOf(divided.faceId);
        if (uvFace < 0) continue;
        for (std::int32_t vertex : pending[k]) {
            auto& perFace = uv.vertexMap[vertex];
            if (perFace.count(divided.faceId) != 0) continue;
            Point3 q;
            Point2 at;
            if (mesh->getCoordinatesOfPoint(vertex, q) != 0 || uvMesh->getUVCoordinateOfPoint(divided.faceId, q, at) != 0)
                continue;
            std::int32_t id = -1;
            if (uvMesh->createUVVertex(vertex, at, id, -1) == 0 && id >= 0) perFace[divided.faceId] = id;
        }
    }
    if (trace && logger.getLogLevel() <= eLogLevelDetail2) {
        for (const auto& [vertex, perFace] : uv.vertexMap)
            logger.printLine(eLogLevelDetail2, L"uvVtxMap[%d] %s", vertex, idMapText(perFace).c_str());
        logger.printLine(eLogLevelDetail2, L"uvFaceMap= %s", idMapText(uv.faceMap).c_str());
    }

    std::vector<std::int32_t> corners;
    for (const DividedFaceS& divided : dividedFaces) {
        if (uv.uvFaceOf(divided.faceId) < 0) continue;
        for (std::int32_t face : divided.newFaces) {
            corners.clear();
            if (mesh->getVerticesOfFace(face, corners, true) != 0 || corners.size() < 3) continue;
            std::vector<std::int32_t> uvCorners;
            for (std::size_t c = 0; c < 3; ++c) {
                const auto it = uv.vertexMap.find(corners[c]);
                if (it == uv.vertexMap.end()) break;
                const auto at = it->second.find(divided.faceId);
                if (at == it->second.end()) break;
                uvCorners.push_back(at->second);
            }
            if (uvCorners.size() == 3) uvMesh->createUVFace(uvCorners, face, nullptr, -1);
        }
    }
}

} // namespace Facetta
