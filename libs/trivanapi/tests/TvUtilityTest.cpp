#include <trivanapi/TvUtility.h>

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

using TrivanApi::TvUtility;

namespace {

std::vector<std::string> asStrings(const std::vector<std::vector<char>>& tokens)
{
    std::vector<std::string> out;
    for (const auto& t : tokens) {
        EXPECT_FALSE(t.empty());
        EXPECT_EQ(t.back(), '\0');
        out.emplace_back(t.data());
    }
    return out;
}

// Sets a UTF-8 character-type locale for one test and restores the old one.
class Utf8Locale {
public:
    Utf8Locale() : m_old(std::setlocale(LC_CTYPE, nullptr)) { m_ok = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr; }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};

} // namespace

TEST(TvUtilityTest, TokenizeTable)
{
    struct Case {
        std::string text;
        const char* separators;
        std::vector<std::string> tokens;
    };
    const std::vector<Case> cases = {
        {"a,,b,", ",", {"a", "b"}},
        {"1(2:3)", "(:)", {"1", "2", "3"}},
        {"a)", "(:)", {"a"}},
        {"", ",", {}},
        {"abc", "", {}},
        {",,,", ",", {}},
        {"x:y,z", ",:", {"x", "y", "z"}},
        {std::string("ab\0,cd", 6), ",", {"ab"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> strings{"stale"};
        TvUtility::tokenize(strings, c.text, c.separators);
        EXPECT_EQ(strings, c.tokens) << c.text;
        std::vector<std::vector<char>> chars(1, std::vector<char>{'q'});
        TvUtility::tokenize(chars, c.text.c_str(), c.separators);
        EXPECT_EQ(asStrings(chars), c.tokens) << c.text;
        std::vector<std::vector<char>> viaGet;
        EXPECT_EQ(TvUtility::getTokens(viaGet, c.text.c_str(), c.separators), 0);
        EXPECT_EQ(asStrings(viaGet), c.tokens) << c.text;
    }
    std::vector<std::vector<char>> sized;
    TvUtility::tokenize(sized, "ab:c", ":");
    ASSERT_EQ(sized.size(), 2u);
    EXPECT_EQ(sized[0].size(), 3u);
    EXPECT_EQ(sized[1].size(), 2u);
}

TEST(TvUtilityTest, NextTokenFromStream)
{
    struct Step {
        std::string token;
        int status;
    };
    struct Case {
        std::string content;
        const char* separators;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {",,ab,cd", ",", {{"ab", 0}, {"cd", 1}, {"", 1}}},
        {"a b\nc", " \n", {{"a", 0}, {"b", 0}, {"c", 1}}},
        {"x,y", "", {{"", 0}, {"", 0}}},
        {"", ",", {{"", 1}}},
    };
    for (const Case& c : cases) {
        std::istringstream stream(c.content);
        for (const Step& step : c.steps) {
            std::vector<char> token{'z', 'z'};
            EXPECT_EQ(TvUtility::getNextToken(token, stream, c.separators), step.status) << c.content;
            ASSERT_FALSE(token.empty());
            EXPECT_EQ(token.back(), '\0');
            EXPECT_EQ(std::string(token.data()), step.token) << c.content;
        }
    }
}

TEST(TvUtilityTest, PathsAndExtensions)
{
    struct Split {
        std::string path, folder, name, extension;
    };
    const std::string longName(400, 'n');
    const std::vector<Split> splits = {
        {"C:\\data\\part.stl", "C:\\data\\", "part", ".stl"},
        {"/home/u/model.tar.gz", "/home/u/", "model.tar", ".gz"},
        {"dir.old/file", "dir.old/", "file", ""},
        {"mixed\\sub/x.obj", "mixed\\sub/", "x", ".obj"},
        {"C:name.ply", "C:", "name", ".ply"},
        {"plain", "", "plain", ""},
        {"", "", "", ""},
        {"/" + longName + "/" + longName + "." + longName, "/" + longName + "/", longName, "." + longName},
    };
    for (const Split& s : splits) {
        std::string folder = "?", name = "?", extension = "?";
        EXPECT_TRUE(TvUtility::splitFilePath(folder, name, extension, s.path));
        EXPECT_EQ(folder, s.folder) << s.path;
        EXPECT_EQ(name, s.name) << s.path;
        EXPECT_EQ(extension, s.extension) << s.path;
        std::wstring wf, wn, we;
        const std::wstring wide(s.path.begin(), s.path.end());
        EXPECT_TRUE(TvUtility::splitFilePath(wf, wn, we, wide));
        EXPECT_EQ(wf, std::wstring(s.folder.begin(), s.folder.end())) << s.path;
        EXPECT_EQ(wn, std::wstring(s.name.begin(), s.name.end())) << s.path;
        EXPECT_EQ(we, std::wstring(s.extension.begin(), s.extension.end())) << s.path;
    }

    const std::vector<std::pair<std::string, std::string>> extensions = {
        {"a\\b.stl", "stl"}, {"a.dir\\b", ""},   {"c.tar.gz", "gz"}, {"name.", ""},
        {"dir.old/file", ""}, {"FILE.STL", "STL"}, {"", ""},         {"noext", ""},
    };
    for (const auto& [name, extension] : extensions)
        EXPECT_EQ(TvUtility::getExtendCord(name), extension) << name;
}

TEST(TvUtilityTest, BytesCaseCompareAndSearch)
{
    char text[] = "AbZ\xc3\x84@[";
    TvUtility::toLowerCase(text);
    EXPECT_STREQ(text, "abz\xc3\x84@[");
    std::vector<char> vec{'Q', 'W', '\0', 'E'};
    TvUtility::toLowerCase(vec);
    EXPECT_EQ(vec, (std::vector<char>{'q', 'w', '\0', 'E'}));

    EXPECT_TRUE(TvUtility::equals("", ""));
    EXPECT_FALSE(TvUtility::equals("abc", "abC"));
    EXPECT_FALSE(TvUtility::equals("abc", "ab"));
    EXPECT_TRUE(TvUtility::equals(std::vector<char>{'a', 'b', '\0', 'x'}, "ab"));

    struct Find {
        const char* text;
        const char* pattern;
        int position;
    };
    for (const Find f : {Find{"abcdef", "cd", 2}, Find{"abc", "c", 2}, Find{"abc", "cde", -1}, Find{"ab", "abc", -1},
                         Find{"abab", "ab", 0}, Find{"", "a", -1}, Find{"abc", "", -1}})
        EXPECT_EQ(TvUtility::index(f.text, f.pattern), f.position) << f.text << " / " << f.pattern;
    EXPECT_EQ(TvUtility::index(std::vector<char>{'x', 'y', 'z', '\0', 'w'}, "z"), 2);
    EXPECT_EQ(TvUtility::index(std::vector<char>{'x', 'y', 'z', '\0', 'w'}, "w"), -1);

    const char source[] = {1, 2, 3, 4, 5};
    char destination[6] = {9, 9, 9, 9, 9, 9};
    TvUtility::swapBytes(destination, 5, source);
    EXPECT_EQ(std::vector<char>(destination, destination + 6), (std::vector<char>{5, 4, 3, 2, 1, 9}));
    TvUtility::swapBytes(destination, 0, source);
    EXPECT_EQ(destination[0], 5);
}

TEST(TvUtilityTest, HexTable)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"7fffffff", true, 2147483647}, {"FFFFFFFF", true, -1},   {"80000000", true, INT32_MIN},
        {"1F", true, 31},               {"", true, 0},            {"abcDEF", true, 0xabcdef},
        {"123456789", true, 0x23456789}, {"12G4", false, 77},     {"0x1F", false, 77},
        {"-1", false, 77},
    };
    for (const Case& c : cases) {
        int value = 77;
        EXPECT_EQ(TvUtility::convertHexToInteger(value, c.text), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TvUtilityTest, NarrowWideConversions)
{
    Utf8Locale locale;
    ASSERT_TRUE(locale.ok());
    // Three-byte characters: a buffer of 2n + 1 bytes would cut them.
    const std::wstring wide = L"\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8";
    const std::string narrow = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88";
    EXPECT_EQ(TvUtility::convertWStringToString(wide), narrow);
    EXPECT_EQ(TvUtility::convertTStringToString(wide), narrow);
    EXPECT_EQ(TvUtility::convertStringToWString(narrow), wide);
    EXPECT_EQ(TvUtility::convertCharactorArrayToTString(narrow.c_str()), wide);
    std::vector<char> chars(narrow.begin(), narrow.end());
    chars.push_back('\0');
    chars.push_back('x');
    EXPECT_EQ(TvUtility::convertCharactorArrayToTString(chars), wide);
    // Four-byte character and plain text.
    EXPECT_EQ(TvUtility::convertWStringToString(std::wstring(1, wchar_t(0x1F600)) + L"a"), "\xf0\x9f\x98\x80" "a");
    EXPECT_EQ(TvUtility::convertStringToWString("plain"), L"plain");

    // Empty and unconvertible input give empty results.
    EXPECT_EQ(TvUtility::convertWStringToString(L""), "");
    EXPECT_EQ(TvUtility::convertStringToWString(""), L"");
    EXPECT_EQ(TvUtility::convertCharactorArrayToTString(std::vector<char>{}), L"");
    EXPECT_EQ(TvUtility::convertStringToWString("ab\xff\xfe"), L"");
    EXPECT_EQ(TvUtility::convertWStringToString(std::wstring(1, wchar_t(0xD800))), "");
}

TEST(TvUtilityTest, TimerSlots)
{
    TrivanApi::PolyApiTimer timer;
    EXPECT_EQ(timer.startTimer(), 0);
    EXPECT_EQ(timer.startTimer(), 1);
    EXPECT_EQ(timer.stopTimer(5), 0u);
    EXPECT_LT(timer.stopTimer(0), 60000u);
    EXPECT_EQ(timer.startTimer(), 0);
    EXPECT_EQ(timer.startTimer(), 2);
    // A slot stopped twice is free once: the next starts reuse it, then grow.
    timer.stopTimer(1);
    timer.stopTimer(1);
    EXPECT_EQ(timer.startTimer(), 1);
    EXPECT_EQ(timer.startTimer(), 3);
    timer.stopTimer(2);
    timer.stopTimer(0);
    EXPECT_EQ(timer.startTimer(), 0);
    EXPECT_EQ(timer.startTimer(), 2);
}
