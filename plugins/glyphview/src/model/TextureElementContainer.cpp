#include "model/TextureElementContainer.h"

#include <GL/gl.h>

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include "model/GlBuffers.h"
#include "model/OctreeNode3.h"

namespace DrawTools {

namespace {
constexpr long long kTexBytes = 24; // six floats per triangle
}

TextureElementContainer::~TextureElementContainer()
{
    deleteBuffers();
}

bool TextureElementContainer::createBuffers()
{
    if (hasStaticBuffers || !GlBuffers::generate(1, &texCoordBuffer))
        return false;
    if (texCoords) {
        GlBuffers::bind(texCoordBuffer);
        GlBuffers::load(static_cast<long long>(count) * kTexBytes, texCoords.get(), false);
    }
    GlBuffers::bind(0);
    if (!CNVElementContainer::createBuffers()) {
        GlBuffers::remove(1, &texCoordBuffer);
        return false;
    }
    return true;
}

bool TextureElementContainer::deleteBuffers()
{
    if (!hasStaticBuffers)
        return false;
    GlBuffers::remove(1, &texCoordBuffer);
    return CNVElementContainer::deleteBuffers();
}

bool TextureElementContainer::init(const unsigned* shared, int flags)
{
    if (!VertexColorContainer::init(shared, flags))
        return false;
    if (texCoords && (flags & 0x4000)) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (hasStaticBuffers) {
            GlBuffers::bind(texCoordBuffer);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        } else if (usesStreamBuffers) {
            GlBuffers::bind(shared[3]);
            GlBuffers::load(static_cast<long long>(count) * kTexBytes, texCoords.get(), true);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        } else {
            GlBuffers::bind(0);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords.get());
        }
    } else {
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return true;
}

bool TextureElementContainer::finish(const unsigned* shared)
{
    if (texCoords) {
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return CNVElementContainer::finish(shared);
}

void TextureElementContainer::releaseArrays()
{
    VertexColorContainer::releaseArrays();
    texCoords.reset();
}

bool TextureElementContainer::fillFromMesh(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model,
                                           MaterialSelectorIF* groupSelector, bool hasChildren)
{
    const Facetta::PolyHedronI* mesh = model.GetPolyHedron();
    if (!mesh || !mesh->isParameterized())
        return false;
    auto coords = std::make_unique<float[]>(6 * node.nodeTriangleCount());
    if (!fillFromMeshWith(node, model, groupSelector, hasChildren, false, coords.get()))
        return false;
    texCoords = std::move(coords);
    return true;
}

} // namespace DrawTools
