#include "model/VertexColorContainer.h"

#include <algorithm>
#include <cstdio>

#include <GL/gl.h>

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include "material/MaterialSelectorIF.h"
#include "model/FaceTriangles.h"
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

} // namespace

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
    if (occlusionTest) {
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
        return CNVElementContainer::init(shared, flags);
    } catch (...) {
        std::printf("down %s(%d)\n", "DrawTools::VertexColorContainer::init", 640);
        throw;
    }
}

void VertexColorContainer::releaseArrays()
{
    m_vertices.reset();
    m_normals.reset();
    m_colours.reset();
    vertices = normals = colours = nullptr;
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
