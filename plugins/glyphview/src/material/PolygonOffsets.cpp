#include "material/PolygonOffsets.h"

#include "core/DisplayState.h"

#include <GL/gl.h>

PolygonOffset& edgeOffset()
{
    static PolygonOffset offset{0.0f, -1.0f};
    return offset;
}

PolygonOffset polygonOffsetFor(OffsetUse use)
{
    const bool shallow = depthBits() == 16;
    switch (use) {
    case OffsetUse::Faces:
        return shallow ? PolygonOffset{0.5f, 0.00390625f} : PolygonOffset{0.5f, 1.0f};
    case OffsetUse::WireFacesShown:
        return shallow ? PolygonOffset{0.0f, -0.00390625f} : edgeOffset();
    case OffsetUse::WireFacesHidden:
        return shallow ? PolygonOffset{0.0f, 0.0390625f} : PolygonOffset{0.0f, 10.0f};
    case OffsetUse::Points:
        break;
    }
    return PolygonOffset{0.0f, 0.0f};
}

void applyPolygonOffset(OffsetUse use)
{
    const PolygonOffset offset = polygonOffsetFor(use);
    glPolygonOffset(offset.factor, offset.units);
}
