#include <basekit/CommonUtility.h>
#include <basekit/FaultHooks.h>

#include "TestSupport.h"

#include <platform/ProgramFolder.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <new>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << basekit_test::printable(std::string(c.text));
}

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, KeepsInnerEmptyPiecesAndDropsAnEmptyLastOne)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(split(std::string(c.text), ';'), c.pieces);
    std::vector<std::wstring> wide;
    for (const std::string& piece : c.pieces)
        wide.emplace_back(piece.begin(), piece.end());
    const std::string text(c.text);
    EXPECT_EQ(split(std::wstring(text.begin(), text.end()), L';'), wide);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCases,
                         ::testing::Values(SplitCase{"a;;b", {"a", "", "b"}}, SplitCase{"a;b;", {"a", "b"}},
                                           SplitCase{";a", {"", "a"}}, SplitCase{"", {}},
                                           SplitCase{";a;;b;", {"", "a", "", "b"}}, SplitCase{";", {""}},
                                           SplitCase{"abc", {"abc"}}));

TEST(CommonUtilityTest, FormatNumberGroupsDigits)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},           {5, "5"},           {999, "999"},
        {1000, "1,000"},    {-1234, "-1,234"},  {1234567, "1,234,567"},
        {-1234567, "-1,234,567"}, {1000000, "1,000,000"}, {1002003, "1,002,003"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}, {INT64_MAX, "9,223,372,036,854,775,807"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatNumber(value), text) << value;
}

TEST(CommonUtilityTest, TextConversionBothWays)
{
    std::wstring wide = L"kept";
    EXPECT_EQ(convertMbs2Wcs("", wide), 0);
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(convertMbs2Wcs("a\xE6\x97\xA5\xF0\x9F\x98\x80", wide), 4);
    EXPECT_EQ(wide, L"a\u65e5\U0001F600");
    EXPECT_EQ(convertMbs2Wcs(std::string("ab\0cd", 5), wide), 3);
    EXPECT_EQ(wide, L"ab");
    wide = L"kept";
    EXPECT_EQ(convertMbs2Wcs("bad\xFF", wide), -1);
    EXPECT_EQ(wide, L"kept");

    std::string narrow = "kept";
    EXPECT_EQ(convertWcs2Mbs(L"", narrow), 0);
    EXPECT_EQ(narrow, "");
    EXPECT_EQ(convertWcs2Mbs(L"a\u65e5", narrow), 5);
    EXPECT_EQ(narrow, "a\xE6\x97\xA5");
    narrow = "kept";
    EXPECT_EQ(convertWcs2Mbs(std::wstring(1, static_cast<wchar_t>(0xD800)), narrow), -1);
    EXPECT_EQ(convertWcs2Mbs(std::wstring(1, static_cast<wchar_t>(0x110000)), narrow), -1);
    EXPECT_EQ(narrow, "kept");
}

TEST(CommonUtilityTest, FoldersOfTheProcess)
{
    EXPECT_EQ(getModuleFolder(), Platform::programFolder().string());
    EXPECT_EQ(getModuleFolder().back() == '/', false);

    const std::string before = getCurrentFolder();
    const std::string target = basekit_test::freshFolder("cwd").string();
    EXPECT_EQ(setCurrentFolder(target), 1);
    EXPECT_EQ(std::filesystem::equivalent(getCurrentFolder(), target), true);
    EXPECT_EQ(setCurrentFolder(target + "/missing"), 0);
    EXPECT_EQ(setCurrentFolder(before), 1);
}

TEST(CommonUtilityTest, FolderListingInNameOrder)
{
    const auto folder = basekit_test::freshFolder("listing");
    for (const char* name : {"b.kpl", "a.kpl", "c.txt", "noext"})
        basekit_test::writeFile(folder / name, "");
    std::filesystem::create_directory(folder / "d.kpl");

    const auto list = [&](const std::string& pattern) {
        std::vector<std::string> names;
        FolderListing* handle = OpenFolder(folder.string(), pattern);
        if (handle == nullptr)
            return names;
        std::string name;
        while (ReadFolder(handle, name) == 1)
            names.push_back(name);
        EXPECT_EQ(ReadFolder(handle, name), 0);
        EXPECT_EQ(CloseFolder(handle), 0);
        return names;
    };
    EXPECT_EQ(list("*.kpl"), (std::vector<std::string>{"a.kpl", "b.kpl", "d.kpl"}));
    EXPECT_EQ(list("c.txt"), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(list("?.txt"), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(list("*.*"), (std::vector<std::string>{".", "..", "a.kpl", "b.kpl", "c.txt", "d.kpl", "noext"}));
    EXPECT_EQ(OpenFolder(folder.string(), "*.none"), nullptr);
    EXPECT_EQ(OpenFolder((folder / "missing").string(), "*"), nullptr);
}

TEST(CommonUtilityTest, LoadsLibrariesByPath)
{
    EXPECT_EQ(dlopen(nullptr), nullptr);
    EXPECT_EQ(dlopen("/nonexistent/libNothing.so"), nullptr);
    const auto folder = basekit_test::freshFolder("dl");
    basekit_test::writeFile(folder / "libBroken.so", "not a library");
    EXPECT_EQ(dlopen((folder / "libBroken.so").c_str()), nullptr);

    void* handle = dlopen("libc.so.6");
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(::dlsym(handle, "strlen"), nullptr);
    ::dlclose(handle);
}

TEST(CommonUtilityTest, SystemStatusFigures)
{
    EXPECT_GT(getSystemStatus(10), 0u);
    EXPECT_GT(getSystemStatus(11), 0u);
    EXPECT_LT(getSystemStatus(11), getSystemStatus(10));
    EXPECT_EQ(getSystemStatus(3), 0u);
    EXPECT_EQ(getTraceFunctionLevel(), getTraceFunctionLevel());
    EXPECT_EQ(*getTraceFunctionLevel(), 0u);
}

TEST(FaultHooksTest, CallStackIsFramedByBanners)
{
    ::testing::internal::CaptureStdout();
    printCallStack(false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(printCallStack(true), 0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("\n******** start stack trace. ********\n", 0), 0u);
    EXPECT_NE(printed.find("\n* 0: "), std::string::npos);
    const std::string end = "\n******** end stack trace. ********\n\n";
    ASSERT_GT(printed.size(), end.size());
    EXPECT_EQ(printed.substr(printed.size() - end.size()), end);
}

TEST(FaultHooksTest, HooksThrowWhatTheCallersCatch)
{
    ::testing::internal::CaptureStdout();
    try {
        shefunc(0xC00000FDu, nullptr);
    } catch (const char* text) {
        EXPECT_STREQ(text, "Structure Exception Occured.");
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("-- Exception Record --\nException Code: C00000FD\n", 0), 0u);
    EXPECT_NE(printed.find("*** stack over flow ***\n"), std::string::npos);

    ::testing::internal::CaptureStdout();
    EXPECT_THROW(ThrowBadAlloc(), std::bad_alloc);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exceptionTest(1), 0);
}

} // namespace
