#include <glyphport/Color.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace stagefw::display {

namespace {

// component x 255, truncated, low eight bits. Values whose product leaves
// the int range (and NaN) would make the conversion undefined: they are
// clamped to that range first.
unsigned char fromFloat(float component)
{
    const double scaled = static_cast<double>(component) * 255.0;
    if (std::isnan(scaled))
        return 0;
    const double clamped = std::fmax(-2147483648.0, std::fmin(2147483647.0, scaled));
    return static_cast<unsigned char>(static_cast<std::int64_t>(clamped) & 0xFF);
}

unsigned char fromInt(int component)
{
    return static_cast<unsigned char>(static_cast<unsigned>(component) & 0xFFu);
}

} // namespace

Color::Color(float red, float green, float blue, float alpha)
{
    setRGB(red, green, blue, alpha);
}

Color::Color(const float rgb[3])
{
    setRGB(rgb[0], rgb[1], rgb[2], 1.0f);
}

Color::Color(int red, int green, int blue, int alpha)
{
    setRGB(red, green, blue, alpha);
}

Color::Color(const int rgb[3])
{
    setRGB(rgb[0], rgb[1], rgb[2], 255);
}

Color::Color(const std::string& text)
{
    const unsigned long value = text.empty() ? 0 : std::strtoul(text.c_str() + 1, nullptr, 16);
    r = static_cast<unsigned char>((value >> 16) & 0xFF);
    g = static_cast<unsigned char>((value >> 8) & 0xFF);
    b = static_cast<unsigned char>(value & 0xFF);
    a = 255;
}

void Color::setRGB(float red, float green, float blue, float alpha)
{
    r = fromFloat(red);
    g = fromFloat(green);
    b = fromFloat(blue);
    a = fromFloat(alpha);
}

void Color::setRGB(int red, int green, int blue, int alpha)
{
    r = fromInt(red);
    g = fromInt(green);
    b = fromInt(blue);
    a = fromInt(alpha);
}

void Color::getRGB(float rgb[3]) const
{
    rgb[0] = r / 255.0f;
    rgb[1] = g / 255.0f;
    rgb[2] = b / 255.0f;
}

void Color::getRGBA(float rgba[4]) const
{
    getRGB(rgba);
    rgba[3] = a / 255.0f;
}

void Color::getRGB(unsigned char rgb[3]) const
{
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

void Color::getRGBA(unsigned char rgba[4]) const
{
    getRGB(rgba);
    rgba[3] = a;
}

} // namespace stagefw::display
