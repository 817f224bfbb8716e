#include <trivanapi/FaceSplitToolI.h>

#include "tools/CrossPointSearch.h"

#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointColorBlenderI.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>
#include <ioxen/CDAOMaterialManagerI.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

namespace TrivanApi {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

constexpr std::int32_t kVertexColour = 10001;
constexpr std::int32_t kMaterial = 10002;
constexpr std::int32_t kColouredByVertices = -10000;

// Faces that no neighbour settles keep their order when their normal is
// within this cosine of the reference normal.
constexpr double kReferenceCosine = 0.9;

void say(const char* message)
{
    if (message != nullptr && *message != '\0') {
        std::fputs(message, stdout);
        std::fflush(stdout);
    }
}

// Whether face runs from u to w among its first three vertices.
bool runsFrom(const Facetta::PolyHedronI& mesh, std::int32_t face, std::int32_t u, std::int32_t w, bool& known)
{
    std::vector<std::int32_t> ids;
    known = false;
    if (mesh.getVerticesOfFace(face, ids, true) != 0 || ids.size() < 3)
        return false;
    int pu = -1, pw = -1;
    for (int k = 0; k < 3; ++k) {
        if (ids[static_cast<std::size_t>(k)] == u)
            pu = k;
        if (ids[static_cast<std::size_t>(k)] == w)
            pw = k;
    }
    if (pu < 0 || pw < 0)
        return false;
    known = true;
    return (pu + 1) % 3 == pw;
}

// Turns the new faces so that they agree with the faces around them, ring by
// ring from the border of the replaced region; faces no pass reaches follow
// the reference mesh's first face. Always 0.
int repairOrientation(const std::vector<std::int32_t>& newFaces, Facetta::PolyHedronI& mesh,
                      const Facetta::PolyHedronI& reference)
{
    std::vector<std::int32_t> open = newFaces;
    bool progress = true;
    std::vector<std::int32_t> adjacent;
    while (!open.empty() && progress) {
        progress = false;
        Facetta::SubPolyS sub;
        sub.mMasterSP = &mesh;
        sub.mFaceIds = open;
        std::set<Facetta::PolyEdgeS> border;
        if (Facetta::PolyHedronOperator::getExteriorEdges(sub, border) != 0)
            break;
        for (const Facetta::PolyEdgeS& edge : border) {
            if (mesh.getAdjacentFacesOfEdge(edge, adjacent) != 0 || adjacent.size() < 2)
                continue;
            const std::int32_t h1 = adjacent[0], h2 = adjacent[1];
            bool known1 = false, known2 = false;
            const bool forward1 = runsFrom(mesh, h1, edge[0], edge[1], known1);
            const bool forward2 = runsFrom(mesh, h2, edge[0], edge[1], known2);
            if (!known1 || !known2)
                continue;
            const bool disagree = forward1 == forward2;
            for (std::int32_t h : {h1, h2}) {
                const auto it = std::find(open.begin(), open.end(), h);
                if (it == open.end())
                    continue;
                if (disagree)
                    mesh.reverseFace(h);
                open.erase(it);
                progress = true;
            }
        }
    }
    if (open.empty())
        return 0;
    std::int32_t first = -1;
    Point3 up;
    if (reference.getNextFace(first) != 0 || reference.getNormalOfFace(first, up) != 0)
        return 0;
    for (std::int32_t f : open) {
        Point3 n;
        if (mesh.getNormalOfFace(f, n) == 0 && n.dot(up) < kReferenceCosine)
            mesh.reverseFace(f);
    }
    return 0;
}

// Console lines of one step, by the role of the vertex being made: the
// vertex of a one-record face, then A, B and C of a face with several.
struct VertexMessages {
    const char* create;
    const char* uvOfPoint;
    const char* uvVertex;
    const char* attribute;
    const char* blend;
    const char* colour;
};

constexpr VertexMessages kVertexMessages[4] = {
    {"交点の3D頂点を作成できなかった\n", "交点のUVを取得できなかった\n", "UV頂点を作成できなかった\n",
     "フェイス属性を取得できなかった\n", "頂点色を取得できなかった\n", "頂点色を設定できなかった\n"},
    {"3D頂点を作成できなかった\n", "交点のUV取得できなかった\n", "交点のUV頂点を生成できなかった。\n", "",
     "ブレンド色の取得ができなかった\n", "頂点属性の設定ができなかった\n"},
    {"交点の3D頂点を作成できなかった\n", "交点のUVを取得できなかった\n", "交点のUV頂点を作成できなかった\n",
     "頂点属性を取得できなかった\n", "ブレンド色を取得できなかった\n", "頂点属性の設定ができなかった\n"},
    {"交点の3D頂点を作成できなかった\n", "交点のUVを取得できなかった\n", "交点のUV頂点を作成できなかった\n",
     "フェイス属性を取得できなかった\n", "頂点色のブレンドができなかった\n", "頂点色の設定ができなかった\n"},
};

// Step failure: its line is printed and the call answers -50.
struct Failed {
    const char* message;
};

// The state of one splitWithAttributes call.
class Splitter {
public:
    Splitter(Facetta::PolyHedronI& mesh, const Point3& direction, bool moveUp)
        : m_mesh(mesh), m_direction(direction), m_moveUp(moveUp)
    {
        if (mesh.isParameterized())
            m_uv = dynamic_cast<Facetta::ParameterizedPolyHedronI*>(&mesh);
    }

    // -50 when the colour attribute cannot be set up.
    int prepare()
    {
        if (!m_mesh.isEnabledAttribute(kMaterial, &m_materialIndex)) {
            m_materialIndex = -1;
            return 0;
        }
        m_blender.reset(Facetta::PointColorBlenderI::createPointColorBlender());
        Facetta::PointCloudI* cloud = m_mesh.getPointCloudI();
        if (!m_blender || cloud == nullptr)
            return -50;
        // Enabling again would reset colours already there.
        if (!cloud->isEnabledAttribute(kVertexColour)) {
            Facetta::PointAttributeU white{};
            std::fill(white.fValue, white.fValue + 4, 1.0f);
            if (cloud->enableAttribute(kVertexColour, &white) < 0)
                return -50;
        }
        return 0;
    }

    // Moves a vertex along the direction to the drawn line's depth.
    Point3 raised(const Point3& p, double depth) const
    {
        const double dd = m_direction.dot(m_direction);
        if (!m_moveUp || !std::isfinite(depth) || !(dd > 0.0))
            return p;
        return p + m_direction * ((depth - p.dot(m_direction)) / dd);
    }

    void raiseSnapped(const CrossPoint& r)
    {
        if (!m_moveUp || !std::isfinite(r.depth))
            return;
        const std::int32_t v = r.onVertex == 1 ? r.vertexId1 : r.vertexId2;
        Point3 p;
        Facetta::PointCloudI* cloud = m_mesh.getPointCloudI();
        if (cloud != nullptr && m_mesh.getCoordinatesOfPoint(v, p) == 0)
            cloud->setCoordinatesOfPoint(v, raised(p, r.depth), true);
    }

    // 0 none, 1 coloured by vertices, 2 constant colour, 3 texture mapped,
    // -1 unreadable or unknown. Without a UV interface a textured face is
    // handled as a constant-colour one.
    int kindOf(std::int32_t face) const
    {
        if (m_materialIndex < 0)
            return 0;
        Facetta::FaceAttributeU value{};
        if (m_mesh.getAttributeByIndex(face, m_materialIndex, value, true) != 0)
            return -1;
        if (value.iValue == kColouredByVertices)
            return 1;
        const Chromat::MaterialI* material =
            static_cast<const Ioxen::CDAOMaterialManagerI&>(Ioxen::CDAOMaterialManagerI::getDAOMaterialManager())
                .getObject(value.iValue);
        if (material == nullptr)
            return -1;
        switch (material->getColorMode()) {
        case 0:
            return 2;
        case 1:
        case 2:
            return m_uv != nullptr ? 3 : 2;
        default:
            return -1;
        }
    }

    // The vertex on the record's edge; found tells that a neighbour made it.
    std::int32_t vertexOn(const CrossPoint& r, int faceKind, int role, bool& found)
    {
        const VertexMessages& msg = kVertexMessages[role];
        const Facetta::PolyEdgeS edge(r.vertexId1, r.vertexId2);
        const auto known = m_edgeVertex.find(edge);
        found = known != m_edgeVertex.end();
        if (found)
            return known->second;
        std::int32_t n = -1;
        if (m_mesh.createVertex(raised(r.point, r.depth), n, -1) != 0)
            throw Failed{msg.create};
        m_edgeVertex.emplace(edge, n);

        std::vector<std::int32_t> adjacent;
        m_mesh.getAdjacentFacesOfEdge(edge, adjacent);
        for (std::int32_t g : adjacent) {
            if (kindOf(g) != 3)
                continue;
            Point2 uv;
            if (m_uv->getUVCoordinateOfPoint(g, r.point, uv) < 0)
                throw Failed{msg.uvOfPoint};
            std::int32_t uvId = -1;
            if (m_uv->createUVVertex(n, uv, uvId, -1) != 0)
                throw Failed{msg.uvVertex};
            addUV(g, n, uvId);
        }

        if (faceKind == 1) {
            Facetta::FaceAttributeU value{};
            if (m_mesh.getAttributeByIndex(r.faceId, m_materialIndex, value, true) != 0)
                throw Failed{msg.attribute};
            if (value.iValue == kColouredByVertices) {
                const double at[3] = {r.point[0], r.point[1], r.point[2]};
                Facetta::PointAttributeU colour{};
                Facetta::PointCloudI* cloud = m_mesh.getPointCloudI();
                if (m_blender->blendAttribute(cloud, kVertexColour, r.vertexId1, r.vertexId2, at, colour.fValue,
                                              true) != 0)
                    throw Failed{msg.blend};
                if (cloud->setAttribute(n, kVertexColour, colour, true) != 0)
                    throw Failed{msg.colour};
            }
        }
        return n;
    }

    // F's UV vertex at one of its own vertices into the table.
    void ownUV(std::int32_t face, std::int32_t vertex, const char* message)
    {
        std::int32_t uvId = -1;
        Point2 uv;
        if (m_uv->getUVVertexOfFace(face, vertex, uvId, uv) != 0)
            throw Failed{message};
        addUV(face, vertex, uvId);
    }

    // A new face of F with F's material; messages for a failed face, a
    // failed attribute read and a failed attribute write.
    void makeFace(std::int32_t face, int kind, std::initializer_list<std::int32_t> corners, const char* faceMessage,
                  const char* writeMessage)
    {
        const std::vector<std::int32_t> vertices(corners);
        std::int32_t made = -1;
        if (kind == 3) {
            std::vector<std::int32_t> uvIds;
            for (std::int32_t v : vertices)
                uvIds.push_back(lookupUV(face, v));
            if (m_uv->createFaceWithUV(vertices, uvIds, made, -1) != 0)
                throw Failed{faceMessage};
        } else if (m_mesh.createFace(vertices, made, -1) != 0) {
            throw Failed{faceMessage};
        }
        m_newFaces.push_back(made);
        if (kind >= 1) {
            Facetta::FaceAttributeU value{};
            if (m_mesh.getAttributeByIndex(face, m_materialIndex, value, true) != 0)
                throw Failed{"フェイス属性を取得できなかった\n"};
            if (m_mesh.setAttributeByIndex(made, m_materialIndex, value, true) != 0)
                throw Failed{writeMessage};
        }
    }

    void splitOne(const CrossPoint& r)
    {
        const int kind = kindOf(r.faceId);
        bool found = false;
        const std::int32_t n = vertexOn(r, kind, 0, found);
        const std::int32_t a = r.vertexId1, b = r.vertexId2;
        std::vector<std::int32_t> ids;
        if (m_mesh.getVerticesOfFace(r.faceId, ids, true) != 0)
            ids.clear();
        std::int32_t o = -1;
        for (std::size_t k = 0; k < ids.size() && k < 3; ++k)
            if (ids[k] != a && ids[k] != b) {
                o = ids[k];
                break;
            }
        if (o < 0)
            throw Failed{"フェイスを作成できなかった\n"};
        if (kind == 3)
            for (std::int32_t v : {o, a, b})
                ownUV(r.faceId, v, "UVを取得できなかった\n");
        const char* other = kind == 3 ? "フェイスを作成できなかった\n" : "フェイスを取得できなかった\n";
        const char* write = "フェイス属性を設定できなかった\n";
        if (found) {
            makeFace(r.faceId, kind, {n, a, o}, "フェイスを作成できなかった\n", write);
            makeFace(r.faceId, kind, {b, n, o}, other, write);
        } else {
            makeFace(r.faceId, kind, {n, o, a}, "フェイスを作成できなかった\n", write);
            makeFace(r.faceId, kind, {n, b, o}, other, write);
        }
    }

    void splitTwo(const CrossPoint& r1, const CrossPoint& r2)
    {
        const int kind = kindOf(r1.faceId);
        bool found = false;
        const std::int32_t a = vertexOn(r1, kind, 1, found);
        const std::int32_t b = vertexOn(r2, kind, 2, found);
        const std::int32_t s = shared(r1, r2);
        const std::int32_t p1 = otherEnd(r1, s), p2 = otherEnd(r2, s);
        if (kind == 3) {
            ownUV(r1.faceId, s, "共有頂点のUVを取得できなかった\n");
            ownUV(r1.faceId, p1, "UVを取得できなかった\n");
            ownUV(r1.faceId, p2, "UVを取得できなかった\n");
        }
        const char* write = "フェイス属性を設定できなかった\n";
        if (kind == 3)
            makeFace(r1.faceId, kind, {s, a, b}, "UVフェイスを作成できなかった\n", "フェイス属性の設定ができなかった\n");
        else
            makeFace(r1.faceId, kind, {s, a, b}, "3Dフェイスを作成できなかった\n", write);
        makeFace(r1.faceId, kind, {b, a, p1}, "フェイスを作成できなかった\n", write);
        makeFace(r1.faceId, kind, {p1, p2, b}, "フェイスを作成できなかった\n", write);
    }

    void splitThree(const CrossPoint& r1, const CrossPoint& r2, const CrossPoint& r3)
    {
        const int kind = kindOf(r1.faceId);
        bool found = false;
        const std::int32_t a = vertexOn(r1, kind, 1, found);
        const std::int32_t b = vertexOn(r2, kind, 2, found);
        const std::int32_t c = vertexOn(r3, kind, 3, found);
        const std::int32_t s = shared(r1, r2), s1 = shared(r1, r3), s2 = shared(r2, r3);
        if (kind == 3) {
            ownUV(r1.faceId, s, "共有頂点のUVを取得できなかった\n");
            ownUV(r1.faceId, s1, "UVを取得できなかった\n");
            ownUV(r1.faceId, s2, "UVを取得できなかった\n");
        }
        const char* write = "フェイス属性を設定できなかった\n";
        if (kind == 3) {
            makeFace(r1.faceId, kind, {s, a, b}, "UVフェイスを作成できなかった\n", "フェイス属性の設定ができなかった\n");
            makeFace(r1.faceId, kind, {a, s1, c}, "フェイスを作成できなかった\n", write);
        } else {
            makeFace(r1.faceId, kind, {s, a, b}, "3Dフェイスを作成できなかった\n", write);
            makeFace(r1.faceId, kind, {a, s1, c}, "3Dフェイスを作成できなかった\n", write);
        }
        makeFace(r1.faceId, kind, {b, c, s2}, "フェイスを作成できなかった\n", write);
        makeFace(r1.faceId, kind, {a, b, c}, "フェイスを作成できなかった\n", write);
    }

    const std::vector<std::int32_t>& newFaces() const { return m_newFaces; }

private:
    // The earlier record's larger-id end when it is an end of the later
    // record's edge, else its smaller-id end.
    static std::int32_t shared(const CrossPoint& earlier, const CrossPoint& later)
    {
        const bool larger = earlier.vertexId1 == later.vertexId1 || earlier.vertexId1 == later.vertexId2;
        return larger ? earlier.vertexId1 : earlier.vertexId2;
    }

    static std::int32_t otherEnd(const CrossPoint& r, std::int32_t end)
    {
        return r.vertexId1 == end ? r.vertexId2 : r.vertexId1;
    }

    void addUV(std::int32_t face, std::int32_t vertex, std::int32_t uvId)
    {
        m_uvFirst.emplace(std::make_pair(face, vertex), uvId);
    }

    std::int32_t lookupUV(std::int32_t face, std::int32_t vertex) const
    {
        const auto it = m_uvFirst.find(std::make_pair(face, vertex));
        return it != m_uvFirst.end() ? it->second : -1;
    }

    Facetta::PolyHedronI& m_mesh;
    Facetta::ParameterizedPolyHedronI* m_uv = nullptr;
    Point3 m_direction;
    bool m_moveUp;
    int m_materialIndex = -1;
    std::unique_ptr<Facetta::PointColorBlenderI> m_blender;
    std::unordered_map<Facetta::PolyEdgeS, std::int32_t, Facetta::PolyEdgeHash> m_edgeVertex;
    // UV vertex of a (face, vertex) pair: the first one entered.
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> m_uvFirst;
    std::vector<std::int32_t> m_newFaces;
};

class FaceSplitTool final : public FaceSplitToolI {
public:
    TvApiReturn split(const std::vector<std::int32_t>& faceIds, const std::vector<Point3>& linePoints,
                      const Point3& direction, double tolerance, std::vector<CrossPoint>& crossPoints,
                      const Vectora::GeometricI* plane) override
    {
        if (m_mesh == nullptr)
            return -94;
        m_direction = direction;
        return searchCrossPoints(*m_mesh, faceIds, linePoints, direction, tolerance, crossPoints, plane);
    }

    TvApiReturn splitWithAttributes(std::vector<CrossPoint>& records, Facetta::PolyHedronI* mesh,
                                    bool moveUp) override
    {
        if (mesh == nullptr)
            return -94;
        Splitter splitter(*mesh, m_direction, moveUp);
        if (splitter.prepare() != 0)
            return -50;
        const std::unique_ptr<Facetta::PolyHedronI> reference(Facetta::PolyHedronFactory::createPolyHedron(
            static_cast<const Facetta::PolyHedronI&>(*mesh), true));
        if (!reference)
            return -50;

        // Records that snapped to a vertex split nothing.
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const CrossPoint& r) {
                                         if (r.onVertex == 0)
                                             return false;
                                         splitter.raiseSnapped(r);
                                         return true;
                                     }),
                      records.end());
        if (records.empty())
            return -1;

        try {
            std::size_t i = 0;
            while (i < records.size()) {
                std::size_t run = 1;
                while (i + run < records.size() && run < 3 && records[i + run].faceId == records[i].faceId)
                    ++run;
                if (run == 1)
                    splitter.splitOne(records[i]);
                else if (run == 2)
                    splitter.splitTwo(records[i], records[i + 1]);
                else
                    splitter.splitThree(records[i], records[i + 1], records[i + 2]);
                i += run;
            }
        } catch (const Failed& failure) {
            say(failure.message);
            return -50;
        }

        std::set<std::int32_t> replaced;
        for (const CrossPoint& r : records)
            if (replaced.insert(r.faceId).second)
                mesh->deleteFace(r.faceId, false, nullptr, true);
        repairOrientation(splitter.newFaces(), *mesh, *reference);
        return 0;
    }

    void setPolyHedron(Facetta::PolyHedronI* mesh) override { m_mesh = mesh; }

private:
    Facetta::PolyHedronI* m_mesh = nullptr;
    Point3 m_direction{0.0, 0.0, 0.0};
};

} // namespace

FaceSplitToolI* FaceSplitToolI::createFaceSplitTool()
{
    return new (std::nothrow) FaceSplitTool();
}

} // namespace TrivanApi
