#include <glyphport/ColorUtil.h>

#include <algorithm>
#include <cmath>

namespace stagefw::display {

void ColorUtil::rgb2hsv(float hsv[3], const float rgb[3])
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    // Later tests win, so a grey ends with the blue branch (hue 240).
    float numerator = 0.0f, base = 0.0f;
    if (r == max) {
        numerator = g - b;
        base = g < b ? 360.0f : 0.0f;
    }
    if (g == max) {
        numerator = b - r;
        base = 120.0f;
    }
    if (b == max) {
        numerator = r - g;
        base = 240.0f;
    }
    hsv[0] = 60.0f * numerator / (delta != 0.0f ? delta : 1.0f) + base;
    hsv[1] = delta / (max > 0.0f ? max : 1.0f);
    hsv[2] = max;
}

void ColorUtil::hsv2rgb(float rgb[3], const float hsv[3])
{
    // A hue that is not a number is read as red.
    const float h = std::isfinite(hsv[0]) ? hsv[0] : 0.0f;
    const float s = hsv[1], v = hsv[2];
    const float sector = std::floor(h / 60.0f);
    // The fraction within the sector, also for hues of 360 and beyond.
    const float f = h / 60.0f - sector;
    const int i = ((static_cast<int>(std::fmod(sector, 6.0f)) % 6) + 6) % 6;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    const float table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    rgb[0] = table[i][0];
    rgb[1] = table[i][1];
    rgb[2] = table[i][2];
}

} // namespace stagefw::display
