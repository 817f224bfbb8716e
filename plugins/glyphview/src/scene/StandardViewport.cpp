#include "scene/StandardViewport.h"

#include "gl/GlEntryPoints.h"
#include "material/MaterialSelectorIF.h"
#include "model/ElementContainerIF.h"

#include <GL/gl.h>

#include <cstdio>

namespace DrawTools {

namespace {

constexpr const char* kName = "DrawTools::StandardViewport::draw";

void drawPasses(int flags, ElementContainerIF* container, MaterialSelectorIF* selector, const unsigned* context)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glEntryPoints().bindBuffer != nullptr)
        glEntryPoints().bindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (container == nullptr || selector == nullptr || container->getCount() == 0)
        return;
    try {
        selector->begin();
    } catch (...) {
        std::printf("down %s(%d) %p %p\n", kName, 2227, static_cast<void*>(container), static_cast<void*>(selector));
        throw;
    }
    bool prepared = false;
    try {
        prepared = container->init(context, flags);
    } catch (...) {
        std::printf("down %s(%d) %p %p\n", kName, 2234, static_cast<void*>(container), static_cast<void*>(selector));
        selector->end();
        throw;
    }
    if (!prepared) {
        selector->end();
        return;
    }
    if (flags & 4) {
        selector->selectPointMaterial(flags);
        container->draw(flags, 4, context);
    }
    if (flags & 2) {
        selector->selectWireMaterial(flags);
        container->draw(flags, 2, context);
    }
    if (flags & 1) {
        selector->selectFaceMaterial(flags);
        container->draw(flags, 1, context);
    }
    container->finish(context);
    selector->end();
}

} // namespace

void StandardViewport::draw(int flags, ElementContainerIF* container, MaterialSelectorIF* selector,
                            const unsigned* context)
{
    try {
        drawPasses(flags, container, selector, context);
    } catch (...) {
        std::printf("down %s(%d)\n", kName, 2266);
    }
    std::fflush(stdout);
}

} // namespace DrawTools
