#pragma once

#include <glyphport/GlyphportExport.h>

namespace stagefw::display {

// Conversions between RGB (components 0..1) and HSV (hue in degrees 0..360,
// saturation and value 0..1).
class GLYPHPORT_EXPORT ColorUtil {
public:
    // A grey gives hue 240 and saturation 0.
    static void rgb2hsv(float hsv[3], const float rgb[3]);
    static void hsv2rgb(float rgb[3], const float hsv[3]);
};

} // namespace stagefw::display
