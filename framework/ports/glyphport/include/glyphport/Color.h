#pragma once

#include <glyphport/GlyphportExport.h>

#include <string>

namespace stagefw::display {

// An RGBA colour of four bytes. Float components are 0..1 and scaled by 255
// (truncated); int components keep their low eight bits.
class GLYPHPORT_EXPORT Color {
public:
    // Opaque black.
    Color() = default;
    Color(float red, float green, float blue, float alpha);
    // Three floats, alpha 1.0.
    explicit Color(const float rgb[3]);
    Color(int red, int green, int blue, int alpha);
    // Three ints, alpha 255.
    explicit Color(const int rgb[3]);
    // "#RRGGBB": the text from its second character read as a hexadecimal
    // number, alpha 255.
    explicit Color(const std::string& text);

    void setRGB(float red, float green, float blue, float alpha);
    void setRGB(int red, int green, int blue, int alpha);
    // Components as floats (byte / 255) or as bytes.
    void getRGB(float rgb[3]) const;
    void getRGBA(float rgba[4]) const;
    void getRGB(unsigned char rgb[3]) const;
    void getRGBA(unsigned char rgba[4]) const;

    bool operator==(const Color& other) const = default;

    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 255;
};

} // namespace stagefw::display
