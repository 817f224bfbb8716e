#include "model/VertexColorContainer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <GL/gl.h>

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include "material/MaterialSelectorIF.h"
#include "model/FaceTriangles.h"
#include "model/FrameDrawingChoices.h"
#include "model/GlBuffers.h"
#include "model/OctreeBuild.h"
#include "model/OctreeNode3.h"

namespace DrawTools {

namespace {

constexpr std::int32_t kVertexColourAttribute = 10001;
constexpr int kVertexColourGroup = -10000;

void drawSolidCubeBuffer(const std::vector<float>& vertices, const std::vector<float>& normals)
{
    try {
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size() / 3));
    } catch (...) {
        std::printf("down %s(%d)\n", "NglDrawSolidCubeBuffer", 212);
        for (std::size_t i = 0; i < vertices.size(); ++i)
            std::printf("-> vn%d %f\n", static_cast<int>(i), vertices[i]);
        for (std::size_t i = 0; i < normals.size(); ++i)
            std::printf("-> nn%d %f\n", static_cast<int>(i), normals[i]);
        throw;
    }
}

// Builds the indexed form triangle by triangle. Corners with the same vertex
// id share a vertex; every triangle gets a vertex of its own as its last
// (provoking) one, holding its normal: an unclaimed corner when there is
// one (the corners rotated, so the winding stays), else a copy.
class IndexBuilder {
public:
    IndexBuilder(std::vector<float>& vertices, std::vector<std::uint32_t>& triangles, std::size_t n)
        : vertices_(vertices), triangles_(triangles)
    {
        // Open addressing over the vertex ids, at most a third full.
        std::size_t size = 16;
        while (size < 9 * n)
            size *= 2;
        slots_.assign(size, {-1, 0});
        vertices_.reserve(6 * (n + 2));
        triangles_.reserve(3 * n);
    }

    void add(const std::int32_t ids[3], const float* positions, const float* normal)
    {
        std::uint32_t v[3];
        for (int k = 0; k < 3; ++k) {
            Slot& slot = find(ids[k]);
            if (slot.id < 0) {
                slot = {ids[k], static_cast<std::uint32_t>(claimed_.size())};
                push(positions + 3 * k, nullptr);
            }
            v[k] = slot.local;
        }
        int last = -1;
        for (const int k : {2, 0, 1})
            if (!claimed_[v[k]]) {
                last = k;
                break;
            }
        if (last < 0) {
            v[2] = static_cast<std::uint32_t>(claimed_.size());
            push(positions + 6, normal);
            last = 2;
        }
        claimed_[v[last]] = 1;
        std::copy(normal, normal + 3, vertices_.begin() + 6 * static_cast<std::ptrdiff_t>(v[last]) + 3);
        triangles_.push_back(v[(last + 1) % 3]);
        triangles_.push_back(v[(last + 2) % 3]);
        triangles_.push_back(v[last]);
    }

private:
    struct Slot {
        std::int32_t id;
        std::uint32_t local;
    };

    // The slot of a vertex id (ids are not negative), or the empty one
    // where it goes.
    Slot& find(std::int32_t id)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = (static_cast<std::uint32_t>(id) * 2654435761u) & mask;
        while (slots_[at].id >= 0 && slots_[at].id != id)
            at = (at + 1) & mask;
        return slots_[at];
    }

    void push(const float* position, const float* normal)
    {
        vertices_.insert(vertices_.end(), position, position + 3);
        if (normal)
            vertices_.insert(vertices_.end(), normal, normal + 3);
        else
            vertices_.insert(vertices_.end(), 3, 0.0f);
        claimed_.push_back(0);
    }

    std::vector<float>& vertices_;
    std::vector<std::uint32_t>& triangles_;
    std::vector<Slot> slots_;
    std::vector<std::uint8_t> claimed_;
};

const void* byteOffset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

VertexColorContainer::~VertexColorContainer()
{
    deleteBuffers();
    GlBuffers::deleteQuery(visibilityQuery);
}

bool VertexColorContainer::deleteBuffers()
{
    if (indexedReady) {
        GlBuffers::remove(2, indexedBuffers);
        indexedReady = false;
        indexedCount = 0;
    }
    return CNVElementContainer::deleteBuffers();
}

bool VertexColorContainer::canDrawIndexed(int flags) const
{
    if (!frameDrawingChoices().indexedFaces || (flags & 0x7) != 0x1 || (colours && (flags & 0x4000)))
        return false;
    if (!indexedReady && indexedTriangles.empty())
        return false;
    // Under a perspective projection the rasteriser's perspective-correct
    // interpolation of three equal colours may round a pixel one step off
    // the flat colour: there the per-corner form is kept.
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    return projection[3] == 0.0f && projection[7] == 0.0f && projection[11] == 0.0f && projection[15] == 1.0f;
}

bool VertexColorContainer::uploadIndexed()
{
    if (indexedReady)
        return true;
    if (!GlBuffers::generate(2, indexedBuffers))
        return false;
    const std::size_t vertexCount = indexedVertices.size() / 6;
    indexedCount = indexedTriangles.size();
    indexedShort = vertexCount <= 0xFFFF;
    GlBuffers::bind(indexedBuffers[0]);
    GlBuffers::load(static_cast<long long>(indexedVertices.size() * sizeof(float)), indexedVertices.data(), false);
    GlBuffers::bind(0);
    GlBuffers::bindElements(indexedBuffers[1]);
    if (indexedShort) {
        const std::vector<std::uint16_t> narrow(indexedTriangles.begin(), indexedTriangles.end());
        GlBuffers::loadElements(static_cast<long long>(narrow.size() * sizeof(std::uint16_t)), narrow.data());
    } else {
        GlBuffers::loadElements(static_cast<long long>(indexedTriangles.size() * sizeof(std::uint32_t)),
                                indexedTriangles.data());
    }
    GlBuffers::bindElements(0);
    // The buffers hold it now.
    std::vector<float>().swap(indexedVertices);
    std::vector<std::uint32_t>().swap(indexedTriangles);
    indexedReady = true;
    return true;
}

void buildBoxQuads(float cx, float cy, float cz, float hx, float hy, float hz, std::vector<float>& vertices,
                   std::vector<float>& normals)
{
    vertices.clear();
    normals.clear();
    vertices.reserve(72);
    normals.reserve(18);
    const float xp = cx + hx, xm = cx - hx, yp = cy + hy, ym = cy - hy, zp = cz + hz, zm = cz - hz;
    const float faces[6][15] = {
        {1, 0, 0, xp, ym, zp, xp, ym, zm, xp, yp, zm, xp, yp, zp},
        {0, 1, 0, xp, yp, zp, xp, yp, zm, xm, yp, zm, xm, yp, zp},
        {0, 0, 1, xp, yp, zp, xm, yp, zp, xm, ym, zp, xp, ym, zp},
        {-1, 0, 0, xm, ym, zp, xm, yp, zp, xm, yp, zm, xm, ym, zm},
        {0, -1, 0, xm, ym, zp, xm, ym, zm, xp, ym, zm, xp, ym, zp},
        {0, 0, -1, xm, ym, zm, xm, yp, zm, xp, yp, zm, xp, ym, zm},
    };
    for (const auto& f : faces) {
        normals.insert(normals.end(), f, f + 3);
        vertices.insert(vertices.end(), f + 3, f + 15);
    }
}

void VertexColorContainer::setBounds(const BoundingBox& box)
{
    bounds = box;
    for (int a = 0; a < 3; ++a) {
        tightBounds.min[a] = 3.4028235e38f;
        tightBounds.max[a] = -3.4028235e38f;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        float v[3][3];
        getTriangle(i, v[0], v[1], v[2]);
        for (const auto& p : v)
            for (int a = 0; a < 3; ++a) {
                tightBounds.min[a] = std::min(tightBounds.min[a], p[a]);
                tightBounds.max[a] = std::max(tightBounds.max[a], p[a]);
            }
    }
    float c[3], h[3];
    tightBounds.center(c);
    tightBounds.halfExtent(h);
    buildBoxQuads(c[0], c[1], c[2], h[0], h[1], h[2], boxVertices, boxNormals);
}

bool VertexColorContainer::init(const unsigned* shared, int flags)
{
    int samples = 1;
    if (occlusionTest && !occlusionDecided) {
        try {
            samples = GlBuffers::samplesPassed([&] {
                glEnableClientState(GL_VERTEX_ARRAY);
                glDisableClientState(GL_NORMAL_ARRAY);
                GlBuffers::bind(0);
                drawSolidCubeBuffer(boxVertices, boxNormals);
            });
        } catch (...) {
            std::printf("down %s(%d)\n", "DrawTools::VertexColorContainer::init", 630);
            throw;
        }
    }
    if (samples == 0)
        return false;
    try {
        if (canDrawIndexed(flags) && uploadIndexed()) {
            drawingIndexed = true;
            GlBuffers::bind(indexedBuffers[0]);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 24, byteOffset(0));
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 24, byteOffset(12));
            glColorPointer(3, GL_FLOAT, 0, nullptr);
            glDisableClientState(GL_COLOR_ARRAY);
            GlBuffers::bindElements(indexedBuffers[1]);
            return true;
        }
        return CNVElementContainer::init(shared, flags);
    } catch (...) {
        std::printf("down %s(%d)\n", "DrawTools::VertexColorContainer::init", 640);
        throw;
    }
}

bool VertexColorContainer::draw(int flags, int pass, const unsigned* shared)
{
    if (!drawingIndexed)
        return CNVElementContainer::draw(flags, pass, shared);
    try {
        glShadeModel(GL_FLAT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexedCount),
                       indexedShort ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, byteOffset(0));
        glShadeModel(GL_SMOOTH);
    } catch (...) {
        std::printf("down %s\n", "DrawTools::CNVElementContainer::draw");
        std::fflush(stdout);
    }
    return true;
}

bool VertexColorContainer::finish(const unsigned* shared)
{
    if (!drawingIndexed)
        return CNVElementContainer::finish(shared);
    drawingIndexed = false;
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glDisableClientState(GL_NORMAL_ARRAY);
    GlBuffers::bindElements(0);
    GlBuffers::bind(0);
    usesStreamBuffers = false;
    return true;
}

void VertexColorContainer::buildIndexed(std::vector<std::uint32_t>& slots,
                                        const std::vector<std::array<std::int32_t, 3>>& cornerIds)
{
    for (const std::uint32_t i : slots)
        for (const std::int32_t id : cornerIds[i])
            if (id < 0)
                return; // not a vertex id: the per-corner form draws
    // Triangles near each other in space go near each other in the list, so
    // that a vertex is met again while the rasteriser still holds it.
    float low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        low[a] = 3.4028235e38f;
        high[a] = -3.4028235e38f;
    }
    for (const std::uint32_t i : slots)
        for (int k = 0; k < 9; ++k) {
            low[k % 3] = std::min(low[k % 3], m_vertices[9 * i + k]);
            high[k % 3] = std::max(high[k % 3], m_vertices[9 * i + k]);
        }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;
    keyed.reserve(slots.size());
    for (const std::uint32_t i : slots) {
        std::uint32_t cell[3];
        for (int a = 0; a < 3; ++a) {
            const float c = (m_vertices[9 * i + a] + m_vertices[9 * i + 3 + a] + m_vertices[9 * i + 6 + a]) / 3.0f;
            const float extent = high[a] - low[a];
            const float t = extent > 0.0f ? (c - low[a]) / extent : 0.0f;
            cell[a] = static_cast<std::uint32_t>(std::clamp(t, 0.0f, 1.0f) * 1023.0f);
        }
        std::uint32_t key = 0;
        for (int bit = 9; bit >= 0; --bit)
            for (int a = 0; a < 3; ++a)
                key = (key << 1) | ((cell[a] >> bit) & 1u);
        keyed.emplace_back(key, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    IndexBuilder index(indexedVertices, indexedTriangles, keyed.size());
    for (const auto& [key, i] : keyed)
        index.add(cornerIds[i].data(), m_vertices.get() + 9 * static_cast<std::size_t>(i),
                  m_normals.get() + 9 * static_cast<std::size_t>(i));
    std::vector<std::uint32_t>().swap(slots);
}

void VertexColorContainer::releaseArrays()
{
    m_vertices.reset();
    m_normals.reset();
    m_colours.reset();
    vertices = normals = colours = nullptr;
    std::vector<float>().swap(indexedVertices);
    std::vector<std::uint32_t>().swap(indexedTriangles);
    // A new fill must not draw the buffers of the old one.
    if (indexedReady) {
        GlBuffers::remove(2, indexedBuffers);
        indexedReady = false;
        indexedCount = 0;
    }
}

void VertexColorContainer::allocate(std::uint64_t n, bool withColours)
{
    releaseArrays();
    const std::size_t floats = static_cast<std::size_t>(9 * n);
    m_vertices = std::make_unique<float[]>(floats);
    m_normals = std::make_unique<float[]>(floats);
    if (withColours)
        m_colours = std::make_unique<float[]>(floats);
    vertices = m_vertices.get();
    normals = m_normals.get();
    colours = m_colours.get();
    count = n;
}

void VertexColorContainer::fillFromTriangleArrays(const OctreeNode3& node, const float* vertexSource,
                                                  const float* normalSource, const float* colourSource,
                                                  bool hasChildren)
{
    const std::size_t n = node.nodeTriangleCount();
    allocate(n, colourSource != nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t b = node.indexAt(i);
        std::copy(vertexSource + 9 * b, vertexSource + 9 * b + 9, m_vertices.get() + 9 * i);
        std::copy(normalSource + 9 * b, normalSource + 9 * b + 9, m_normals.get() + 9 * i);
        if (colourSource)
            std::copy(colourSource + 9 * b, colourSource + 9 * b + 9, m_colours.get() + 9 * i);
    }
    occlusionTest = !hasChildren;
}

bool VertexColorContainer::fillFromMeshWith(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model,
                                            MaterialSelectorIF* groupSelector, bool hasChildren, bool allowColours,
                                            float* texCoordsOut)
{
    const Facetta::PolyHedronI* mesh = model.GetPolyHedron();
    const std::size_t n = node.nodeTriangleCount();
    if (!mesh) {
        allocate(0, false);
        return false;
    }
    const Facetta::PointCloudI* cloud = mesh->getPointCloudI();
    const bool withColours = allowColours && cloud && cloud->isEnabledAttribute(kVertexColourAttribute) &&
                             groupSelector && groupSelector->materialId == kVertexColourGroup;
    allocate(n, withColours);
    const auto* uvMesh = texCoordsOut ? dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(mesh) : nullptr;
    const std::vector<std::uint8_t> halves = faceHalvesOfList(node.triangleIndices());
    std::vector<Facetta::ParameterizedPolyHedronI::Point2> uvs;
    // Corner vertex ids of each written slot, for the indexed form.
    const bool indexed = !withColours && !texCoordsOut;
    std::vector<std::array<std::int32_t, 3>> cornerIds;
    std::vector<std::uint32_t> written;
    if (indexed) {
        cornerIds.resize(n);
        written.reserve(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto id = static_cast<std::int32_t>(node.indexAt(i));
        float tri[18], normal[3];
        std::int32_t corners[4];
        const int made = readFaceTriangles(*mesh, id, tri, normal, corners);
        const int h = halves[i];
        if (h >= made)
            continue; // unreadable face: the slot stays a zero triangle
        const int* tc = faceTriangleCorners(h);
        if (uvMesh) {
            if (uvMesh->getUVCoordinatesOfFace(id, uvs) != 0 || uvs.size() < static_cast<std::size_t>(2 + made))
                continue;
            for (int v = 0; v < 3; ++v)
                for (int a = 0; a < 2; ++a)
                    texCoordsOut[6 * i + 2 * v + a] = static_cast<float>(uvs[tc[v]][a]);
        }
        std::copy(tri + 9 * h, tri + 9 * h + 9, m_vertices.get() + 9 * i);
        for (int v = 0; v < 3; ++v)
            std::copy(normal, normal + 3, m_normals.get() + 9 * i + 3 * v);
        if (indexed) {
            cornerIds[i] = {corners[tc[0]], corners[tc[1]], corners[tc[2]]};
            written.push_back(static_cast<std::uint32_t>(i));
        }
        if (withColours) {
            float rgb[9];
            bool ok = true;
            for (int v = 0; v < 3 && ok; ++v) {
                Facetta::PointAttributeU value{};
                ok = cloud->getAttribute(corners[tc[v]], kVertexColourAttribute, value, true) == 0;
                std::copy(value.fValue, value.fValue + 3, rgb + 3 * v);
            }
            if (ok)
                std::copy(rgb, rgb + 9, m_colours.get() + 9 * i);
        }
    }
    if (indexed)
        buildIndexed(written, cornerIds);
    occlusionTest = !hasChildren;
    selector = groupSelector;
    return true;
}

bool VertexColorContainer::fillFromMesh(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model,
                                        MaterialSelectorIF* groupSelector, bool hasChildren)
{
    return fillFromMeshWith(node, model, groupSelector, hasChildren, true, nullptr);
}

} // namespace DrawTools
