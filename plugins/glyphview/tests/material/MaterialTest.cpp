#include "core/DisplayState.h"
#include "material/CustomMaterialSelector.h"
#include "material/DisplayColours.h"
#include "material/PolygonOffsets.h"
#include "scene/Background.h"

#include <gtest/gtest.h>

TEST(DisplayColoursTest, MaterialNamesAreExact)
{
    const MaterialParams* white = findMaterial(L"material_white");
    ASSERT_NE(white, nullptr);
    EXPECT_FLOAT_EQ(white->shininess, 1.5f);
    EXPECT_FLOAT_EQ(white->ambient[0], 0.15f);
    EXPECT_EQ(findMaterial(L"Material_White"), nullptr);
    EXPECT_EQ(findMaterial(L"material_white "), nullptr);
    EXPECT_EQ(findMaterial(L""), nullptr);
    const MaterialParams* back = findMaterial(L"texture_back_base_material");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->emission[0], 0.01f);
}

TEST(DisplayColoursTest, RegionColourText)
{
    float colour[3] = {9, 9, 9};
    EXPECT_TRUE(parseRegionColour(L"#ff8000", colour));
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_NEAR(colour[1], 0.501961f, 1e-6f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);
    float kept[3] = {0.25f, 0.5f, 0.75f};
    for (const wchar_t* text : {L"", L"ff8000", L"#ff80", L"red"}) {
        EXPECT_FALSE(parseRegionColour(text, kept)) << text;
        EXPECT_FLOAT_EQ(kept[2], 0.75f);
    }
}

TEST(PolygonOffsetTest, SixteenBitDepthDividesUnitsBy256)
{
    const int saved = depthBits();
    struct Case {
        OffsetUse use;
        PolygonOffset deep;
    };
    const Case cases[] = {{OffsetUse::Faces, {0.5f, 1.0f}},
                          {OffsetUse::WireFacesShown, {0.0f, -1.0f}},
                          {OffsetUse::WireFacesHidden, {0.0f, 10.0f}},
                          {OffsetUse::Points, {0.0f, 0.0f}}};
    for (const Case& c : cases) {
        depthBits() = 24;
        EXPECT_FLOAT_EQ(polygonOffsetFor(c.use).factor, c.deep.factor);
        EXPECT_FLOAT_EQ(polygonOffsetFor(c.use).units, c.deep.units);
        depthBits() = 16;
        EXPECT_FLOAT_EQ(polygonOffsetFor(c.use).factor, c.deep.factor);
        EXPECT_FLOAT_EQ(polygonOffsetFor(c.use).units, c.deep.units / 256.0f);
    }
    // The edge offset that the view presets change applies at other depths.
    depthBits() = 24;
    edgeOffset() = {0.25f, -3.0f};
    EXPECT_FLOAT_EQ(polygonOffsetFor(OffsetUse::WireFacesShown).units, -3.0f);
    depthBits() = 16;
    EXPECT_FLOAT_EQ(polygonOffsetFor(OffsetUse::WireFacesShown).units, -0.00390625f);
    edgeOffset() = {0.0f, -1.0f};
    depthBits() = saved;
}

TEST(MaterialSelectorTest, CustomBackMaterialHalvesColoursAndShininess)
{
    DrawTools::CustomMaterialSelector selector;
    const float ambient[4] = {0.2f, 0.4f, 0.6f, 0.9f};
    const float diffuse[4] = {1.0f, 0.5f, 0.25f, 0.8f};
    const float specular[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const float emission[4] = {0.0f, 0.0f, 0.4f, 1.0f};
    selector.setMaterial(ambient, diffuse, specular, 12.0f, emission);
    EXPECT_FLOAT_EQ(selector.frontMaterial.diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(selector.frontMaterial.shininess, 12.0f);
    EXPECT_FLOAT_EQ(selector.backMaterial.diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(selector.backMaterial.ambient[2], 0.3f);
    EXPECT_FLOAT_EQ(selector.backMaterial.emission[2], 0.2f);
    EXPECT_FLOAT_EQ(selector.backMaterial.diffuse[3], 0.8f); // alpha kept
    EXPECT_FLOAT_EQ(selector.backMaterial.shininess, 6.0f);
}

TEST(BackgroundTest, CornerValuesAndSchemes)
{
    float rgb[3] = {7, 7, 7};
    EXPECT_TRUE(parseBackgroundCorner(L"0.1,0.2,0.3", rgb));
    EXPECT_FLOAT_EQ(rgb[0], 0.1f);
    EXPECT_FLOAT_EQ(rgb[2], 0.3f);
    EXPECT_TRUE(parseBackgroundCorner(L"a,0.5,b", rgb)); // non-numbers count as 0
    EXPECT_FLOAT_EQ(rgb[0], 0.0f);
    float kept[3] = {7, 7, 7};
    EXPECT_FALSE(parseBackgroundCorner(L"0.1,0.2", kept));
    EXPECT_FALSE(parseBackgroundCorner(L"0.1,0.2,0.3,0.4", kept));
    EXPECT_FLOAT_EQ(kept[0], 7.0f);

    EXPECT_TRUE(selectBackgroundScheme(2));
    EXPECT_FALSE(selectBackgroundScheme(4));
    EXPECT_FALSE(selectBackgroundScheme(-1));
    EXPECT_EQ(backgroundScheme(), 2);
    selectBackgroundScheme(0);
}
