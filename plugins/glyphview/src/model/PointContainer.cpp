#include "model/PointContainer.h"

#include <cstdint>
#include <cstdio>

#include <GL/gl.h>

#include "model/GlBuffers.h"

namespace DrawTools {

PointContainer::~PointContainer()
{
    deleteBuffers();
}

void PointContainer::setPoints(std::vector<float>& source, std::uint64_t pointCount)
{
    points.swap(source);
    count = pointCount;
}

bool PointContainer::createBuffers()
{
    if (hasStaticBuffers || !GlBuffers::generate(1, &ownBuffer))
        return false;
    if (!points.empty()) {
        GlBuffers::bind(ownBuffer);
        GlBuffers::load(static_cast<long long>(count) * 12, points.data(), false);
    }
    GlBuffers::bind(0);
    hasStaticBuffers = true;
    return true;
}

bool PointContainer::deleteBuffers()
{
    if (!hasStaticBuffers)
        return false;
    GlBuffers::remove(1, &ownBuffer);
    hasStaticBuffers = false;
    return true;
}

bool PointContainer::uploadStream(const unsigned* shared)
{
    if (hasStaticBuffers || !shared || shared[0] == 0)
        return false;
    if (!points.empty()) {
        GlBuffers::bind(shared[0]);
        GlBuffers::load(static_cast<long long>(count) * 12, points.data(), true);
        usesStreamBuffers = true;
    }
    GlBuffers::bind(0);
    return true;
}

bool PointContainer::setPointers(std::uint64_t first, const unsigned* shared)
{
    if (points.empty())
        return true;
    const std::uint64_t offset = first * 12;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (hasStaticBuffers || usesStreamBuffers) {
        GlBuffers::bind(hasStaticBuffers ? ownBuffer : shared[0]);
        glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    } else {
        GlBuffers::bind(0);
        glVertexPointer(3, GL_FLOAT, 12, points.data() + 3 * first);
    }
    return true;
}

bool PointContainer::init(const unsigned* shared, int)
{
    uploadStream(shared);
    setPointers(0, shared);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    return true;
}

bool PointContainer::draw(int flags, int pass, const unsigned*)
{
    // Once per frame, in the last enabled pass.
    if (pass == 2 && (flags & 0x1))
        return false;
    if (pass == 4 && (flags & 0x3))
        return false;
    try {
        glPushAttrib(0x2D57);
        glColor3f(0.7f, 0.7f, 0.7f);
        glDisable(GL_LIGHTING);
        glDepthMask(GL_FALSE);
        glPointSize(0.5f);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
        glPointSize(1);
        glPopAttrib();
    } catch (...) {
        std::printf("down %s\n", "DrawTools::PointContainer::draw");
        std::fflush(stdout);
    }
    return true;
}

bool PointContainer::finish(const unsigned*)
{
    if (!points.empty())
        glDisableClientState(GL_VERTEX_ARRAY);
    GlBuffers::bind(0);
    usesStreamBuffers = false;
    return true;
}

} // namespace DrawTools
