#include <basekit/JsonDocument.h>
#include <basekit/JsonValue.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RoundTripCase {
    const wchar_t* input;
    const wchar_t* serialized;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << basekit_test::printable(c.input);
}

class JsonRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JsonRoundTrip, ParsesAndWritesBackStably)
{
    const RoundTripCase& c = GetParam();
    JsonValue value;
    ASSERT_EQ(value.parse(c.input), L"");
    EXPECT_EQ(value.serialize(), c.serialized);
    JsonValue again;
    ASSERT_EQ(again.parse(value.serialize()), L"");
    EXPECT_EQ(again.serialize(), c.serialized);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRoundTrip,
    ::testing::Values(
        RoundTripCase{L"null", L"null"}, RoundTripCase{L" \t\r\ntrue", L"true"}, RoundTripCase{L"false", L"false"},
        RoundTripCase{L"3", L"3.000000"}, RoundTripCase{L"-0012.50", L"-12.500000"}, RoundTripCase{L"1.", L"1.000000"},
        RoundTripCase{L"1e2", L"100.000000"}, RoundTripCase{L"2.5E-1", L"0.250000"},
        RoundTripCase{L"0.0000001", L"0.000000"}, RoundTripCase{L"[]", L"[]"}, RoundTripCase{L"{}", L"{}"},
        RoundTripCase{L"[ 1 , [ ] , { } ,\"x\" ]", L"[1.000000,[],{},\"x\"]"},
        RoundTripCase{L"{\"b\":\"x\",\"a\":1}", L"{\"a\":1.000000,\"b\":\"x\"}"},
        RoundTripCase{L"{\"a\":1,\"a\":2}", L"{\"a\":2.000000}"},
        RoundTripCase{L"{\"k\" : { \"n\" : null , \"t\" : [true,false] } }", L"{\"k\":{\"n\":null,\"t\":[true,false]}}"},
        RoundTripCase{L"\"a\\/b\\\\c\\\"d\\n\\r\\t\\b\\f\"", L"\"a\\/b\\\\c\\\"d\\n\\r\\t\\b\\f\""},
        RoundTripCase{L"\"\u00e9\u65e5\U0001F600\"", L"\"\u00e9\u65e5\U0001F600\""},
        // Text after the first complete value is not read.
        RoundTripCase{L"{\"a\":\"b\"} trailing ]]", L"{\"a\":\"b\"}"}, RoundTripCase{L"[1]x", L"[1.000000]"}));

struct MalformedCase {
    const wchar_t* input;
    const wchar_t* error;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << basekit_test::printable(c.input);
}

class JsonMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(JsonMalformed, GivesSyntaxErrorWithLineAndRest)
{
    const MalformedCase& c = GetParam();
    JsonValue value;
    EXPECT_EQ(value.parse(c.input), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMalformed,
    ::testing::Values(
        MalformedCase{L"", L"syntax error at line 1 near: "},
        MalformedCase{L"   ", L"syntax error at line 1 near: "},
        MalformedCase{L"[1,]", L"syntax error at line 1 near: ]"},
        MalformedCase{L"{\"a\":1,}", L"syntax error at line 1 near: }"},
        MalformedCase{L"{\"a\" 1}", L"syntax error at line 1 near: 1}"},
        MalformedCase{L"{a:1}", L"syntax error at line 1 near: a:1}"},
        MalformedCase{L"[1 2]", L"syntax error at line 1 near: 2]"},
        MalformedCase{L"[1", L"syntax error at line 1 near: "},
        MalformedCase{L"\"abc", L"syntax error at line 1 near: "},
        MalformedCase{L"\"a\tb\"", L"syntax error at line 1 near: \tb\""},
        MalformedCase{L"\"\\u0041\"", L"syntax error at line 1 near: u0041\""},
        MalformedCase{L"\"\\x\"", L"syntax error at line 1 near: x\""},
        MalformedCase{L"1.2.3", L"syntax error at line 1 near: 1.2.3"},
        MalformedCase{L"-", L"syntax error at line 1 near: -"},
        MalformedCase{L"1e", L"syntax error at line 1 near: 1e"},
        MalformedCase{L"+1", L"syntax error at line 1 near: +1"},
        MalformedCase{L".5", L"syntax error at line 1 near: .5"},
        MalformedCase{L"tru", L"syntax error at line 1 near: "},
        MalformedCase{L"nul!", L"syntax error at line 1 near: !"},
        MalformedCase{L"{\n\"a\":\n}\nnext", L"syntax error at line 3 near: }"},
        MalformedCase{L"[\n1,\n,2]\n", L"syntax error at line 3 near: ,2]"}));

TEST(JsonValueTest, NestingIsBoundedInsteadOfExhaustingTheStack)
{
    const std::wstring deepest = std::wstring(JsonValue::kMaxDepth, L'[') + std::wstring(JsonValue::kMaxDepth, L']');
    JsonValue ok;
    EXPECT_EQ(ok.parse(deepest), L"");
    EXPECT_EQ(ok.serialize(), deepest);

    for (const wchar_t open : {L'[', L'{'}) {
        const std::wstring tooDeep(JsonValue::kMaxDepth + 1, L'[');
        JsonValue value;
        EXPECT_NE(value.parse(tooDeep), L"");
        JsonValue huge;
        const std::wstring nested = open == L'[' ? std::wstring(200000, L'[') : []{
            std::wstring text;
            for (int i = 0; i < 100000; ++i)
                text += L"{\"a\":";
            return text;
        }();
        EXPECT_NE(huge.parse(nested), L"");
    }
}

TEST(JsonValueTest, SerializeDropsControlCharactersAndEscapesTheRest)
{
    const std::wstring text{L'a', L'\t', 1, L'b', 127, 0x85, L'/', 0xe9};
    EXPECT_EQ(JsonValue(text).serialize(), L"\"a\\tb\\/\u00e9\"");
}

TEST(JsonValueTest, ObjectKeysFollowUtf16Order)
{
    JsonValue::ObjectType object;
    object[L"\uFFFD"] = JsonValue(1.0);
    object[L"\U0001F600"] = JsonValue(2.0);
    object[L"b"] = JsonValue(3.0);
    object[L"a"] = JsonValue(4.0);
    // A code point above U+FFFF sorts by its lead surrogate, below U+E000.
    EXPECT_EQ(JsonValue(object).serialize(),
              L"{\"a\":4.000000,\"b\":3.000000,\"\U0001F600\":2.000000,\"\uFFFD\":1.000000}");
}

TEST(JsonValueTest, LargeNumbersAreWrittenInFull)
{
    JsonValue value;
    ASSERT_EQ(value.parse(L"1e300"), L"");
    const std::wstring text = value.toText();
    EXPECT_GT(text.size(), 255u);
    EXPECT_EQ(text.substr(text.size() - 7), L".000000");
    JsonValue back;
    ASSERT_EQ(back.parse(value.serialize()), L"");
    EXPECT_EQ(back.getNumber(), 1e300);
}

TEST(JsonValueTest, ToTextNamesEachKind)
{
    JsonValue array, object;
    ASSERT_EQ(array.parse(L"[1]"), L"");
    ASSERT_EQ(object.parse(L"{}"), L"");
    EXPECT_EQ(JsonValue(true).toText(), L"true");
    EXPECT_EQ(JsonValue(false).toText(), L"false");
    EXPECT_EQ(JsonValue(3.0).toText(), L"3.000000");
    EXPECT_EQ(JsonValue(L"x\ty").toText(), L"x\ty");
    EXPECT_EQ(array.toText(), L"array");
    EXPECT_EQ(object.toText(), L"object");
    EXPECT_EQ(JsonValue().toText(), L"null");
}

TEST(JsonValueTest, CopiesAreDeepAndSelfNestedAssignmentIsSafe)
{
    JsonValue original;
    ASSERT_EQ(original.parse(L"{\"a\":[1,{\"b\":\"c\"}]}"), L"");
    JsonValue copy = original;
    copy.getObject()[L"a"].getArray().clear();
    EXPECT_EQ(original.serialize(), L"{\"a\":[1.000000,{\"b\":\"c\"}]}");

    // Assigning a member of a value to the value itself.
    original = original.getObject()[L"a"];
    EXPECT_EQ(original.serialize(), L"[1.000000,{\"b\":\"c\"}]");
    original = std::move(original.getArray()[1]);
    EXPECT_EQ(original.serialize(), L"{\"b\":\"c\"}");
    EXPECT_THROW(original.getNumber(), std::logic_error);
}

class JsonDocumentTest : public ::testing::Test {
protected:
    std::filesystem::path folder = basekit_test::freshFolder("json");

    std::wstring file(const std::string& name, const std::string& bytes)
    {
        basekit_test::writeFile(folder / name, bytes);
        return (folder / name).wstring();
    }
};

TEST_F(JsonDocumentTest, LoadsUtf8FilesWithOrWithoutByteOrderMark)
{
    for (const std::string prefix : {"", "\xEF\xBB\xBF"}) {
        const JsonDocument doc(file("c.json", prefix + "{\r\n  \"k\": \"\xE6\x97\xA5\"\r\n}\r\n"), false);
        ASSERT_EQ(doc.status(), JsonDocument::Loaded);
        EXPECT_EQ(doc.root().getObject().at(L"k").getString(), L"\u65e5");
    }
}

TEST_F(JsonDocumentTest, ErrorsInFilesNameLineOneAndArePrinted)
{
    const std::wstring path = file("bad.json", "{\n\"a\": \"b\",\n}\n");
    ::testing::internal::CaptureStdout();
    const JsonDocument doc(path, false);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(doc.status(), JsonDocument::ParseError);
    EXPECT_EQ(printed, "JSON ERROR syntax error at line 1 near: }\n");
}

TEST_F(JsonDocumentTest, StatusOfEachSource)
{
    EXPECT_EQ(JsonDocument(L"", false).status(), JsonDocument::EmptySource);
    EXPECT_EQ(JsonDocument(L"", true).status(), JsonDocument::EmptySource);
    EXPECT_EQ(JsonDocument((folder / "missing.json").wstring(), false).status(), JsonDocument::NotOpened);
    EXPECT_EQ(JsonDocument(folder.wstring(), false).status(), JsonDocument::NotOpened);
    EXPECT_EQ(JsonDocument(L"[1,2]", true).status(), JsonDocument::Loaded);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(JsonDocument(file("empty.json", ""), false).status(), JsonDocument::ParseError);
    EXPECT_EQ(JsonDocument(file("binary.json", std::string("\xFF\xFE\x00\x01", 4)), false).status(),
              JsonDocument::ParseError);
    ::testing::internal::GetCapturedStdout();
}

} // namespace
