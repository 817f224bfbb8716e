#include <platform/TextConversion.h>

#include <gtest/gtest.h>

namespace {

using Platform::fromUtf8;
using Platform::toUtf8;

struct DecodeCase {
    const char* label;
    std::string utf8;
    std::wstring wide;
};

class Utf8Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, GivesExpectedWideText)
{
    EXPECT_EQ(fromUtf8(GetParam().utf8), GetParam().wide);
}

const std::wstring R(1, L'\uFFFD');

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    testing::Values(
        DecodeCase{"empty", "", L""},
        DecodeCase{"ascii", "abc=\n", L"abc=\n"},
        DecodeCase{"embeddedNul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        DecodeCase{"twoByte", "\xC3\xA9", L"\u00E9"},
        DecodeCase{"threeByte", "\xE3\x81\x82", L"\u3042"},
        DecodeCase{"fourByte", "\xF0\x9F\x98\x80", L"\U0001F600"},
        DecodeCase{"largest", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
        DecodeCase{"loneContinuation", "a\x80" "b", L"a" + R + L"b"},
        DecodeCase{"overlongTwoByte", "\xC0\xAF", R + R},
        DecodeCase{"overlongThreeByte", "\xE0\x80\xAF", R + R + R},
        DecodeCase{"encodedSurrogate", "\xED\xA0\x80", R + R + R},
        DecodeCase{"aboveRange", "\xF4\x90\x80\x80", R + R + R + R},
        DecodeCase{"invalidLead", "\xF5\xFF", R + R},
        DecodeCase{"truncatedAtEnd", "x\xE3\x81", L"x" + R},
        DecodeCase{"truncatedThenAscii", "\xF0\x9F\x98" "A", R + L"A"},
        DecodeCase{"truncatedThenLead", "\xE3\xC3\xA9", R + L"\u00E9"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.label); });

TEST(Utf8Encoding, EncodesEachLength)
{
    EXPECT_EQ(toUtf8(L"a\u00E9\u3042\U0001F600"), "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
}

TEST(Utf8Encoding, ReplacesSurrogatesAndOutOfRangeValues)
{
    const std::wstring wide{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                            static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1), L'b'};
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(toUtf8(wide), "a" + r + r + r + r + "b");
}

TEST(Utf8Encoding, RoundTripsEveryScalarValue)
{
    std::wstring all;
    for (wchar_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(c);
    EXPECT_EQ(fromUtf8(toUtf8(all)), all);
}

TEST(PathConversion, CarriesUtf8Bytes)
{
    const std::filesystem::path path = Platform::pathFromWide(L"/tmp/\u3042.txt");
    EXPECT_EQ(path.native(), "/tmp/\xE3\x81\x82.txt");
    EXPECT_EQ(Platform::wideFromPath(path), L"/tmp/\u3042.txt");
}

} // namespace
