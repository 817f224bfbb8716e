// Colours and the RGB/HSV conversions.
#include <glyphport/Color.h>
#include <glyphport/ColorUtil.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

using stagefw::display::Color;
using stagefw::display::ColorUtil;

using Bytes = std::array<int, 4>;

Bytes bytes(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

TEST(ColorTest, ConstructionAndConversion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float rgbF[3] = {0.2f, 0.4f, 0.6f};
    const int rgbI[3] = {10, 266, -1};
    const struct {
        const char* what;
        Color color;
        Bytes expected;
    } cases[] = {
        {"default", Color(), {0, 0, 0, 255}},
        {"text", Color(std::string("#0080FF")), {0, 128, 255, 255}},
        {"text", Color(std::string("#FF8000")), {255, 128, 0, 255}},
        {"empty text", Color(std::string()), {0, 0, 0, 255}},
        {"not hexadecimal", Color(std::string("#zz")), {0, 0, 0, 255}},
        {"floats truncate", Color(1.0f, 0.5f, 0.0f, 1.0f), {255, 127, 0, 255}},
        {"floats keep low bits", Color(2.0f, -0.1f, 1.5f, 0.0f), {254, 231, 126, 0}},
        {"floats out of int range", Color(nan, 1e30f, -1e30f, 1.0f), {0, 255, 0, 255}},
        {"three floats", Color(rgbF), {51, 102, 153, 255}},
        {"ints keep low bits", Color(257, -1, 300, 255), {1, 255, 44, 255}},
        {"three ints", Color(rgbI), {10, 10, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes(c.color), c.expected) << c.what;

    Color c;
    c.setRGB(0.0f, 1.0f, 0.25f, 0.5f);
    EXPECT_EQ(bytes(c), (Bytes{0, 255, 63, 127}));
    c.setRGB(1, 2, 3, 4);
    EXPECT_EQ(bytes(c), (Bytes{1, 2, 3, 4}));

    float rgba[4];
    Color(255, 0, 51, 255).getRGBA(rgba);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0.2f);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
    unsigned char raw[4] = {9, 9, 9, 9};
    Color(1, 2, 3, 4).getRGB(raw);
    EXPECT_EQ(raw[3], 9) << "getRGB writes three bytes";
    EXPECT_EQ(raw[2], 3);

    EXPECT_EQ(Color(1, 2, 3, 4), Color(1, 2, 3, 4));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

TEST(ColorUtilTest, RgbToHsv)
{
    const struct {
        std::array<float, 3> rgb;
        std::array<float, 3> hsv;
    } cases[] = {
        {{1, 1, 0}, {60, 1, 1}},      {{1, 0, 1}, {300, 1, 1}},     {{0.5f, 0.5f, 0.5f}, {240, 0, 0.5f}},
        {{1, 0, 0}, {0, 1, 1}},       {{0, 0, 0}, {240, 0, 0}},     {{0, 1, 0}, {120, 1, 1}},
        {{1, 0, 0.5f}, {330, 1, 1}},  {{0.2f, 0.4f, 0.8f}, {220, 0.75f, 0.8f}},
    };
    for (const auto& c : cases) {
        float hsv[3];
        ColorUtil::rgb2hsv(hsv, c.rgb.data());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(hsv[k], c.hsv[k], 1e-4) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
    }
}

TEST(ColorUtilTest, HsvToRgbInvertsRgbToHsv)
{
    const struct {
        std::array<float, 3> hsv;
        std::array<float, 3> rgb;
    } cases[] = {
        {{60, 1, 1}, {1, 1, 0}},
        {{0, 1, 1}, {1, 0, 0}},
        // Hues of a full turn and beyond wrap around.
        {{360, 1, 1}, {1, 0, 0}},
        {{420, 1, 0.5f}, {0.5f, 0.5f, 0}},
        {{-60, 1, 1}, {1, 0, 1}},
        {{200, 0, 0.3f}, {0.3f, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        float rgb[3];
        ColorUtil::hsv2rgb(rgb, c.hsv.data());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], c.rgb[k], 1e-5) << "hue " << c.hsv[0];
    }

    // Round trip over a grid of colours.
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int b = 0; b <= 4; ++b) {
                const float rgb[3] = {r / 4.0f, g / 4.0f, b / 4.0f};
                float hsv[3], back[3];
                ColorUtil::rgb2hsv(hsv, rgb);
                ColorUtil::hsv2rgb(back, hsv);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(back[k], rgb[k], 1e-5) << r << g << b;
            }
}

} // namespace
