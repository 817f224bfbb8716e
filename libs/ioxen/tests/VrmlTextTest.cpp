// The VRML reader's text tools: whitespace, keyword values, list parsers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrml/CDAOVrmlAdapter.h"

using Ioxen::CDAOVrmlAdapter;

namespace {

using IntRows = std::vector<std::vector<std::int32_t>>;

struct IndexCase {
    const char* text;
    const char* rowSeparator;
    const char* fieldSeparator;
    IntRows rows;
};

} // namespace

TEST(VrmlText, IndexRows) {
    const IndexCase cases[] = {
        {"0, 1, 2, -1, 3, 4, 5, -1", "-1", ",", {{0, 1, 2}, {3, 4, 5}}},
        {"0 1 2 -1 3 4 5 -1", "-1", ",", {{0, 1, 2}, {3, 4, 5}}},
        // A closing bracket carries no value: the last face keeps its three corners.
        {" 0, 1, 2 ]", "-1", ",", {{0, 1, 2}}},
        {"3, 4, 5 ]", "-1", ",", {{3, 4, 5}}},
        {"-1, 3, 4, 5, -1", "-1", ",", {}},
        {"0, 1, -1", "-1", ",", {}},
        {"2.9, -3.9, 7", "-1", ",", {{2, -3, 7}}},
        {"0 1 2 3 4 -1", "-1", ",", {{0, 1, 2, 3, 4}}},
        // Values outside 32 bits stand outside every list.
        {"0 1 1e20 -1", "-1", ",", {{0, 1, INT32_MIN}}},
        {"0 1 nan -1", "-1", ",", {{0, 1, INT32_MIN}}},
        {"0x10 1 2", "-1", ",", {{16, 1, 2}}},
        {"2 2 3", ",", " ", {{2, 2, 3}}},
    };
    for (const IndexCase& c : cases) {
        IntRows rows;
        CDAOVrmlAdapter::ParseIndexRows(c.text, c.rowSeparator, c.fieldSeparator, rows);
        EXPECT_EQ(rows, c.rows) << c.text;
    }
    // Rows are appended to what the caller holds.
    IntRows rows = {{9, 9, 9}};
    CDAOVrmlAdapter::ParseIndexRows("1 2 3", "-1", ",", rows);
    EXPECT_EQ(rows, (IntRows{{9, 9, 9}, {1, 2, 3}}));
}

TEST(VrmlText, DoubleFloatAndPixelRows) {
    std::vector<std::vector<double>> doubles;
    CDAOVrmlAdapter::ParseDoubleRows("1 2 3, 4 5 6", ",", " ", 3, doubles);
    EXPECT_EQ(doubles, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
    doubles.clear();
    CDAOVrmlAdapter::ParseDoubleRows("1 2, 3 4", ",", " ", 3, doubles);
    EXPECT_TRUE(doubles.empty());
    CDAOVrmlAdapter::ParseDoubleRows("1 2, 3 4", ",", " ", 2, doubles);
    EXPECT_EQ(doubles, (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
    doubles.clear();
    // Values separated by tabs only run together; the last point's bracket is no value.
    CDAOVrmlAdapter::ParseDoubleRows("1\t2 3 4,5 6 7]", ",", " ", 3, doubles);
    EXPECT_EQ(doubles, (std::vector<std::vector<double>>{{12, 3, 4}, {5, 6, 7}}));

    std::vector<std::vector<float>> floats;
    CDAOVrmlAdapter::ParseFloatRows("1 0 0, 0 1 0", "-1", ",", floats);
    EXPECT_EQ(floats, (std::vector<std::vector<float>>{{1, 0, 0, 0, 1, 0}}));

    const struct {
        const char* text;
        std::vector<std::vector<float>> rows;
    } pixels[] = {
        {"0xFF0000 0x00FF00", {{255, 0, 0, 0, 255, 0}}},
        {"16711680 0x00FF00", {{0, 255, 0}}},
        {"0x0000FF80", {{0, 0, 255}}},
        // One-component pixels are grey; a pair that is not hexadecimal is 0.
        {"0x40 0xzz0102", {{64, 64, 64, 0, 1, 2}}},
        {"0x", {}},
    };
    for (const auto& c : pixels) {
        std::vector<std::vector<float>> rows;
        CDAOVrmlAdapter::ParsePixelRows(c.text, "-1", " ", rows);
        EXPECT_EQ(rows, c.rows) << c.text;
    }
}

TEST(VrmlText, WhitespaceAndKeywordValues) {
    // Space, tab and the ideographic space are whitespace; "@" and the bytes
    // of other characters are not.
    std::string text = "\t \xE3\x80\x80Shape";
    CDAOVrmlAdapter::TrimLeft(text);
    EXPECT_EQ(text, "Shape");
    text = "@@Shape";
    CDAOVrmlAdapter::TrimLeft(text);
    EXPECT_EQ(text, "@@Shape");
    text = "geometry IndexedFaceSet";
    CDAOVrmlAdapter::RemoveWhitespace(text);
    EXPECT_EQ(text, "geometryIndexedFaceSet");
    text = "\xE3\x81\x81 a\xE3\x80\x80" "b\tc";  // a kana keeps its bytes
    CDAOVrmlAdapter::RemoveWhitespace(text);
    EXPECT_EQ(text, "\xE3\x81\x81" "abc");
    EXPECT_EQ(CDAOVrmlAdapter::SplitBySpace("a  b\tc "), (std::vector<std::string>{"a", "", "b\tc"}));

    std::string value;
    EXPECT_TRUE(CDAOVrmlAdapter::GetValueText("diffuseColor 1 0 0 specularColor 0 0 0", "diffuseColor", value));
    EXPECT_EQ(value, "1 0 0 specularColor 0 0 0");
    EXPECT_FALSE(CDAOVrmlAdapter::GetValueText("shininess", "shininess", value));
    EXPECT_FALSE(CDAOVrmlAdapter::GetValueText("shininess \t", "shininess", value));

    double triple[3] = {7, 7, 7};
    EXPECT_EQ(CDAOVrmlAdapter::ReadTriple("diffuseColor 0.8 0.8", "diffuseColor", triple), 0);
    EXPECT_EQ(triple[0], 7);
    EXPECT_EQ(CDAOVrmlAdapter::ReadTriple("diffuseColor 1e400 0 0", "diffuseColor", triple), 0);
    EXPECT_EQ(CDAOVrmlAdapter::ReadTriple("diffuseColor 1 0 0.25 0.5", "diffuseColor", triple), 3);
    EXPECT_EQ(triple[0], 1);
    EXPECT_EQ(triple[2], 0.25);
}

TEST(VrmlText, RepairsUtf8AndResolvesTexturePaths) {
    EXPECT_EQ(CDAOVrmlAdapter::RepairUtf8("a\xE3\x81\x81z"), "a\xE3\x81\x81z");
    EXPECT_EQ(CDAOVrmlAdapter::RepairUtf8("a\xFFz"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(CDAOVrmlAdapter::RepairUtf8("a\xE3\x81"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(CDAOVrmlAdapter::RepairUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    EXPECT_EQ(CDAOVrmlAdapter::RepairUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate

    const struct {
        const wchar_t* folder;
        const wchar_t* url;
        const wchar_t* path;
    } cases[] = {
        {L"C:\\m\\s1\\", L"../tex/a.png", L"C:\\m\\tex\\a.png"},
        {L"C:\\m\\s1\\", L"tex/a.png", L"C:\\m\\s1\\tex\\a.png"},
        {L"C:\\m\\s1\\", L"./a.png", L"C:\\m\\s1\\a.png"},
        {L"C:\\m\\s1\\", L"my.dir/a.png", L"C:\\m\\s1\\a.png"},
        {L"C:\\m\\s1\\", L"sub\\a.png", L"C:\\m\\s1\\sub\\a.png"},
        {L"/data/m/s1/", L"../../tex/a.png", L"/data/tex/a.png"},
        {L"/data/", L"../../../a.png", L"/a.png"},
        {L"", L"../a.png", L"a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDAOVrmlAdapter::ResolveTexturePath(c.folder, c.url), c.path) << c.url;
}
