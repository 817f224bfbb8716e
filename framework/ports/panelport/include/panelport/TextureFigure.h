#pragma once

// Figures drawn over the texture view, exchanged between a command and the
// window with getTextureFigureRef and updateTextureFigure.

#include <cstdint>
#include <string>
#include <vector>

// A polyline in texture coordinates: four floats (ua, va, ub, vb) per segment;
// a trailing group of fewer than four floats is ignored. c0, c1, c2 are the
// blue, green and red components (low byte used).
struct TextureLineFigure {
    std::int32_t c0 = 0;
    std::int32_t c1 = 0;
    std::int32_t c2 = 0;
    std::vector<float> points;
};

// A text label anchored at the texture coordinate (u, v).
struct TextureLabelFigure {
    std::int32_t c0 = 0;
    std::int32_t c1 = 0;
    std::int32_t c2 = 0;
    std::wstring text;
    float v = 0.0f;
    float u = 0.0f;
};
