#include "model/CNVElementContainer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <GL/gl.h>

#include "material/DisplayColours.h"
#include "model/GlBuffers.h"

namespace DrawTools {

namespace {

constexpr long long kTriangleBytes = 36; // nine floats

const void* offsetPointer(std::uint64_t bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

CNVElementContainer::CNVElementContainer(bool leadFlag) : lead(leadFlag) {}

CNVElementContainer::~CNVElementContainer()
{
    deleteBuffers();
}

void CNVElementContainer::setArrays(const float* vertexArray, const float* normalArray, const float* colourArray,
                                    std::uint64_t triangleCount)
{
    vertices = vertexArray;
    normals = normalArray;
    colours = colourArray;
    count = triangleCount;
}

bool CNVElementContainer::createBuffers()
{
    if (hasStaticBuffers || !GlBuffers::generate(3, ownBuffers))
        return false;
    const float* arrays[3] = {vertices, normals, colours};
    for (int i = 0; i < 3; ++i) {
        if (!arrays[i])
            continue;
        GlBuffers::bind(ownBuffers[i]);
        GlBuffers::load(static_cast<long long>(count) * kTriangleBytes, arrays[i], false);
    }
    GlBuffers::bind(0);
    hasStaticBuffers = true;
    return true;
}

bool CNVElementContainer::deleteBuffers()
{
    if (!hasStaticBuffers)
        return false;
    GlBuffers::remove(3, ownBuffers);
    hasStaticBuffers = false;
    return true;
}

bool CNVElementContainer::uploadStream(const unsigned* shared)
{
    // Without stream buffers (no names made) the arrays are drawn from
    // client memory.
    if (hasStaticBuffers || !shared || shared[0] == 0)
        return false;
    const float* arrays[3] = {vertices, normals, colours};
    for (int i = 0; i < 3; ++i) {
        if (!arrays[i])
            continue;
        GlBuffers::bind(shared[i]);
        GlBuffers::load(static_cast<long long>(count) * kTriangleBytes, arrays[i], true);
    }
    GlBuffers::bind(0);
    usesStreamBuffers = true;
    return true;
}

bool CNVElementContainer::setPointers(std::uint64_t first, int flags, const unsigned* shared)
{
    const std::uint64_t offset = first * kTriangleBytes;
    // Binds the buffer an array is read from and gives the pointer to pass.
    auto source = [&](int i, const float* array) -> const void* {
        if (hasStaticBuffers) {
            GlBuffers::bind(ownBuffers[i]);
            return offsetPointer(offset);
        }
        if (usesStreamBuffers) {
            GlBuffers::bind(shared[i]);
            return offsetPointer(offset);
        }
        GlBuffers::bind(0);
        return reinterpret_cast<const char*>(array) + offset;
    };
    if (vertices) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 12, source(0, vertices));
    } else {
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 12, source(1, normals));
    } else {
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (colours && (flags & 0x4000)) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 12, source(2, colours));
    } else {
        glColorPointer(3, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    return true;
}

bool CNVElementContainer::init(const unsigned* shared, int flags)
{
    uploadStream(shared);
    setPointers(0, flags, shared);
    return true;
}

bool CNVElementContainer::draw(int flags, int pass, const unsigned*)
{
    try {
        glShadeModel(GL_SMOOTH);
        const bool colourMaterial = colours && (flags & 0x4000) && (pass == 1 || (pass == 2 && !(flags & 0x1)));
        if (colourMaterial) {
            glColor4f(0, 0, 0, 1);
            applyFrontMaterial(displayColours().baseMaterial);
            glEnable(GL_COLOR_MATERIAL);
        }
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * count));
        if (colourMaterial) {
            glShadeModel(GL_SMOOTH);
            glDisable(GL_COLOR_MATERIAL);
        }
    } catch (...) {
        std::printf("down %s\n", "DrawTools::CNVElementContainer::draw");
        std::fflush(stdout);
    }
    return true;
}

bool CNVElementContainer::finish(const unsigned*)
{
    if (vertices) {
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (normals) {
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (colours) {
        glColorPointer(3, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    GlBuffers::bind(0);
    usesStreamBuffers = false;
    return true;
}

std::unique_ptr<Mesh3pt> CNVElementContainer::createPickMesh()
{
    return std::make_unique<Mesh3pt>(static_cast<std::size_t>(count), vertices);
}

bool CNVElementContainer::getTriangle(std::uint64_t i, float* a, float* b, float* c) const
{
    if (!vertices || i >= count)
        return false;
    const float* t = vertices + 9 * i;
    std::copy(t, t + 3, a);
    std::copy(t + 3, t + 6, b);
    std::copy(t + 6, t + 9, c);
    return true;
}

} // namespace DrawTools
