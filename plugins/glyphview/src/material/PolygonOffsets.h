#pragma once

// (factor, units) pairs for glPolygonOffset, one column for a 16-bit depth
// buffer and one for any other depth precision.
enum class OffsetUse { Faces, WireFacesShown, WireFacesHidden, Points };

struct PolygonOffset {
    float factor;
    float units;
};

// The pair for the use at the current depthBits().
PolygonOffset polygonOffsetFor(OffsetUse use);
// OpenGL: glPolygonOffset of that pair.
void applyPolygonOffset(OffsetUse use);
// The pair of wire while faces are shown at depths other than 16 bits, which
// the view presets "C" and "D" change at run time.
PolygonOffset& edgeOffset();
