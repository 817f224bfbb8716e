#pragma once

namespace stagefw::display {

// One vertex record of coloured triangles (three consecutive records each),
// coloured points (one record each) and attribute triangles.
struct ColorTriangle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    float attribute = 0.0f;
};

} // namespace stagefw::display
