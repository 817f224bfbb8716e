#include <ioxen/TextUtilities.h>

#include <clocale>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <platform/TextConversion.h>

#include "TestFolder.h"

namespace {

using Ioxen::CharBuffer;

std::vector<std::string> contents(const std::vector<CharBuffer>& tokens) {
    std::vector<std::string> out;
    for (const CharBuffer& t : tokens) {
        EXPECT_FALSE(t.empty());
        EXPECT_EQ(t.back(), '\0');  // every token carries its terminator
        out.emplace_back(t.data());
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(TextUtilities, TokenizeAndGetTokens) {
    const struct {
        const char* text;
        const char* separators;
        Strings tokenized, keepingEmpty, droppingEmpty;
    } cases[] = {
        {",,a,,b,", ",", {"a", "b"}, {"", "", "a", "", "b", ""}, {"a", "b"}},
        {"", ",", {}, {""}, {}},
        {"abc", ",", {"abc"}, {"abc"}, {"abc"}},
        {"x, px pos_x", " ,", {"x", "px", "pos_x"}, {"x", "", "px", "pos_x"}, {"x", "px", "pos_x"}},
        {"a,b", "", {}, {}, {}},
        {"\xe6\x9c\xa8,\xe6\x9d\x90", ",", {"\xe6\x9c\xa8", "\xe6\x9d\x90"}, {"\xe6\x9c\xa8", "\xe6\x9d\x90"},
         {"\xe6\x9c\xa8", "\xe6\x9d\x90"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CharBuffer> out{CharBuffer{'x', '\0'}};
        Ioxen::tokenize(out, c.text, c.separators);
        EXPECT_EQ(contents(out), c.tokenized);
        EXPECT_EQ(Ioxen::getTokens(out, c.text, c.separators, false), 0);
        EXPECT_EQ(contents(out), c.keepingEmpty);
        Ioxen::getTokens(out, c.text, c.separators, true);
        EXPECT_EQ(contents(out), c.droppingEmpty);
    }
    std::vector<CharBuffer> out{CharBuffer{'x', '\0'}};
    Ioxen::tokenize(out, nullptr, ",");
    EXPECT_TRUE(out.empty());
}

TEST(TextUtilities, SplitAtSpacesAppendsWords) {
    Strings out{"kept"};
    EXPECT_EQ(Ioxen::splitAtSpaces(out, "  a bb\tc  d "), 0);
    EXPECT_EQ(out, (Strings{"kept", "a", "bb\tc", "d"}));
    Ioxen::splitAtSpaces(out, "");
    EXPECT_EQ(out.size(), 4u);
}

TEST(TextUtilities, GetNextTokenReadsUpToSeparators) {
    const struct {
        std::string stream;
        std::vector<std::pair<int, std::string>> reads;
    } cases[] = {
        {"  12,34", {{0, "12"}, {3, "34"}}},
        {"", {{3, ""}}},
        {" \r\n\t,", {{3, ""}}},
        {"a\r\nb\n", {{0, "a"}, {0, "b"}, {3, ""}}},
        {std::string(100000, 'z') + " y", {{0, std::string(100000, 'z')}, {3, "y"}}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.stream);
        for (const auto& [status, text] : c.reads) {
            CharBuffer token{'o', 'l', 'd', '\0'};
            EXPECT_EQ(Ioxen::getNextToken(token, in), status);
            ASSERT_FALSE(token.empty());
            EXPECT_EQ(token.back(), '\0');
            EXPECT_EQ(std::string(token.data()), text);
        }
    }
}

TEST(TextUtilities, EqualsAndLowerCase) {
    EXPECT_TRUE(Ioxen::equals("abc", "abc"));
    EXPECT_FALSE(Ioxen::equals("abc", "abcd"));
    EXPECT_FALSE(Ioxen::equals("abc", nullptr));
    EXPECT_TRUE(Ioxen::equals(CharBuffer{'a', 'b', '\0'}, "ab"));
    EXPECT_FALSE(Ioxen::equals(CharBuffer{'a', 'b', '\0'}, "abc"));
    CharBuffer text{'M', 'E', 'S', 'H', '.', 'S', 't', 'l', '\xe6', '\x9c', '\xa8', '\0', 'Q'};
    Ioxen::toLowerCase(text);
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string("mesh.stl\xe6\x9c\xa8\0Q", 13));
    char raw[] = "AbC-Z";
    EXPECT_EQ(Ioxen::toLowerCase(raw), 0);
    EXPECT_STREQ(raw, "abc-z");
}

TEST(TextUtilities, Utf8Conversion) {
    const struct {
        std::string narrow;
        std::wstring wide;
    } roundTrips[] = {
        {"", L""},
        {"plain.stl", L"plain.stl"},
        {"\xe3\x83\xa2\xe3\x83\x87\xe3\x83\xab.obj", L"\u30e2\u30c7\u30eb.obj"},
        {"\xf0\x9f\x98\x80", L"\U0001F600"},
        {std::string(5000, 'a') + "\xc3\xa9", std::wstring(5000, L'a') + L"\u00e9"},
    };
    for (const auto& c : roundTrips) {
        EXPECT_EQ(Ioxen::convertStringToWString(c.narrow), c.wide);
        EXPECT_EQ(Ioxen::convertWStringToString(c.wide), c.narrow);
    }
    for (const char* bad : {"a\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe6\x9c", "\xf4\x90\x80\x80"})
        EXPECT_EQ(Ioxen::convertStringToWString(bad), L"") << bad;
    EXPECT_EQ(Ioxen::convertStringToWString(CharBuffer{'\xc3', '\xa9', '\0', 'x'}), L"\u00e9");
    EXPECT_EQ(Ioxen::convertWStringToString(std::wstring(L"a") + wchar_t(0xD800)), "");
    EXPECT_EQ(Ioxen::convertWStringToString(std::wstring(L"a") + wchar_t(0x110000)), "");
}

// The process locale must not change how numbers are read.
class NumberParsing : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) break;
    }
    void TearDown() override { std::setlocale(LC_ALL, previous.c_str()); }
    std::string previous;
};

TEST_F(NumberParsing, FloatsWithFortranExponents) {
    const struct {
        std::string text;
        int lastIndex;
        float value;
        std::string bufferAfter;
    } cases[] = {
        {"1.5D+03", 6, 1500.f, "1.5E+03"},
        {"1.5d3", 100, 1500.f, "1.5E3"},     // an index past the text is its last character
        {"2.5D0", 1, 2.5f, "2.5D0"},          // the exponent letter lies past lastIndex
        {"-2.5", -1, -2.5f, "-2.5"},
        {"  +7e-1xyz", 9, 0.7f, "  +7e-1xyz"},
    };
    for (const auto& c : cases) {
        std::string buffer = c.text;
        EXPECT_FLOAT_EQ(Ioxen::parseFloat(buffer.data(), c.lastIndex), c.value) << c.text;
        EXPECT_EQ(buffer, c.bufferAfter);
        buffer = c.text;
        float value = 0.f;
        EXPECT_EQ(Ioxen::tryParseFloat(buffer.data(), c.lastIndex, value), 0);
        EXPECT_FLOAT_EQ(value, c.value);
    }
    std::string firstFromStart = "1d1d";
    EXPECT_FLOAT_EQ(Ioxen::parseFloat(firstFromStart.data()), 10.f);
    EXPECT_EQ(firstFromStart, "1E1d");
}

TEST_F(NumberParsing, BadFloatsThrowOrReportAStatus) {
    const struct {
        std::string text;
        bool outOfRange;
    } cases[] = {{"abc", false}, {"", false}, {"D", false}, {"1e999", true}, {"-1D999", true}};
    for (const auto& c : cases) {
        std::string buffer = c.text;
        if (c.outOfRange) {
            EXPECT_THROW(Ioxen::parseFloat(buffer.data(), 10), std::out_of_range) << c.text;
        } else {
            EXPECT_THROW(Ioxen::parseFloat(buffer.data(), 10), std::invalid_argument) << c.text;
        }
        buffer = c.text;
        float value = 42.f;
        EXPECT_EQ(Ioxen::tryParseFloat(buffer.data(), 10, value), -105) << c.text;
        EXPECT_EQ(value, 42.f);
    }
    float untouched = 3.f;
    EXPECT_EQ(Ioxen::tryParseFloat(nullptr, 0, untouched), -105);
    EXPECT_EQ(untouched, 3.f);
}

TEST_F(NumberParsing, Doubles) {
    const struct {
        std::string text;
        int lastIndex;
        double value;
    } cases[] = {{"1.25D-2", 6, 0.0125}, {"3.5", 2, 3.5}, {"junk", 3, 0.0}, {"1d300", 4, 1e300}};
    for (const auto& c : cases) {
        std::string buffer = c.text;
        EXPECT_DOUBLE_EQ(Ioxen::parseDouble(buffer.data(), c.lastIndex), c.value) << c.text;
    }
    std::string buffer = "4D1";
    EXPECT_DOUBLE_EQ(Ioxen::parseDouble(buffer.data()), 40.0);
}

TEST(TextUtilities, SwapBytes) {
    const char src[] = {1, 2, 3, 4};
    char dst[4] = {};
    Ioxen::swapBytes(dst, 4, src);
    EXPECT_EQ(std::memcmp(dst, "\4\3\2\1", 4), 0);
}

TEST(TextUtilities, PathPieces) {
    const struct {
        std::wstring path, extension, folder, name, dottedExtension;
    } cases[] = {
        {L"C:\\a\\b.stl", L"stl", L"C:\\a\\", L"b", L".stl"},
        {L"C:\\a.b\\c", L"", L"C:\\a.b\\", L"c", L""},
        {L"C:\\a\\b.", L"", L"C:\\a\\", L"b", L"."},
        {L"x.tar.gz", L"gz", L"", L"x.tar", L".gz"},
        {L"C:\\dir\\sub\\file.name.ext", L"ext", L"C:\\dir\\sub\\", L"file.name", L".ext"},
        {L"/home/u/scan.old/mesh", L"", L"/home/u/scan.old/", L"mesh", L""},
        {L"/home/u/\u30e2\u30c7\u30eb.PLY", L"PLY", L"/home/u/", L"\u30e2\u30c7\u30eb", L".PLY"},
        {L"/x/.hidden", L"hidden", L"/x/", L"", L".hidden"},
        {L"", L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ioxen::getExtendCord(c.path), c.extension);
        std::wstring folder = L"?", name = L"?", extension = L"?";
        EXPECT_TRUE(Ioxen::splitFilePath(folder, name, extension, c.path));
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.dottedExtension);
        EXPECT_EQ(folder + name + extension, c.path);
    }
    const std::wstring longPath = L"/" + std::wstring(600, L'd') + L"/" + std::wstring(400, L'n') + L".e";
    std::wstring folder, name, extension;
    Ioxen::splitFilePath(folder, name, extension, longPath);
    EXPECT_EQ(folder + name + extension, longPath);
}

TEST(TextUtilities, FileExistsAndBackup) {
    TestFolder dir;
    const auto file = dir / "m\xc3\xa9sh.stl";
    const std::wstring wide = Platform::wideFromPath(file);
    EXPECT_FALSE(Ioxen::fileExists(wide.c_str()));
    EXPECT_FALSE(Ioxen::fileExists(Platform::wideFromPath(dir.path()).c_str()));  // a folder is not a file
    EXPECT_FALSE(Ioxen::fileExists(nullptr));
    TestFolder::write(file, "new");
    EXPECT_TRUE(Ioxen::fileExists(wide.c_str()));

    EXPECT_EQ(Ioxen::makeBackupName(wide), wide + L".back");
    std::wstring backup;
    ASSERT_TRUE(Ioxen::backupFile(backup, wide.c_str()));
    EXPECT_EQ(backup, wide + L".back");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(TestFolder::read(dir / "m\xc3\xa9sh.stl.back"), "new");

    // An existing backup is never replaced.
    TestFolder::write(file, "newer");
    backup.clear();
    EXPECT_FALSE(Ioxen::backupFile(backup, wide.c_str()));
    EXPECT_EQ(backup, wide + L".back");
    EXPECT_EQ(TestFolder::read(file), "newer");
    EXPECT_EQ(TestFolder::read(dir / "m\xc3\xa9sh.stl.back"), "new");

    const std::wstring missing = Platform::wideFromPath(dir / "missing");
    EXPECT_FALSE(Ioxen::backupFile(backup, missing.c_str()));
    EXPECT_EQ(backup, missing + L".back");
}

TEST(TextUtilities, XyzToRgb) {
    const struct {
        float x, y, z, r, g, b;
    } cases[] = {
        {1.f, 1.f, 1.f, 1.f, 1.f, 0.9997f},
        {0.f, 0.f, 0.f, 0.f, 0.f, 0.f},
        {0.f, 1.f, 0.f, 0.f, 1.f, 0.f},
        {0.2f, 0.1f, 0.1f, 2.3655f * 0.2f - 0.08971f - 0.04683f, -0.5151f * 0.2f + 0.14264f + 0.00887f,
         0.0052f * 0.2f - 0.00144f + 0.10089f},
    };
    for (const auto& c : cases) {
        float r = -1, g = -1, b = -1;
        Ioxen::xyzToRgb(&r, &g, &b, c.x, c.y, c.z);
        EXPECT_NEAR(r, c.r, 1e-6);
        EXPECT_NEAR(g, c.g, 1e-6);
        EXPECT_NEAR(b, c.b, 1e-6);
    }
}

} // namespace
