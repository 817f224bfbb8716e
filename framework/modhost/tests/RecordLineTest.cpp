// The record file format: escaping, splitting and reading lines.
#include "RecordLine.h"

#include "LauncherRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(RecordLineTest, FieldsSurviveTheRoundTrip)
{
    const std::wstring fields[] = {L"",          L"plain",          L"tab\there",     L"line\nbreak\r\n",
                                   L"C:\\data\\", L"trailing\\",     L"\\t literally", L"日本語\t記録"};
    for (const std::wstring& field : fields) {
        const std::wstring escaped = RecordLine::escapeField(field);
        EXPECT_EQ(escaped.find_first_of(L"\t\r\n"), std::wstring::npos);
        EXPECT_EQ(RecordLine::unescapeField(escaped), field);
        const std::string line = RecordLine::format(L"#L#", L"Panelhost.x", field, L"cmd", field);
        ASSERT_EQ(line.back(), '\n');
        const std::vector<std::wstring> back = RecordLine::splitFields(line.substr(0, line.size() - 1));
        ASSERT_EQ(back.size(), 5u);
        EXPECT_EQ(back[0], L"#L#");
        EXPECT_EQ(back[2], field);
        EXPECT_EQ(back[4], field);
    }
}

TEST(RecordLineTest, HandWrittenBackslashesStay)
{
    EXPECT_EQ(RecordLine::unescapeField(L"C:\\data\\file.stl"), L"C:\\data\\file.stl");
}

TEST(RecordLineTest, SplitsOnlyWholeLines)
{
    struct Case {
        std::string line;
        std::size_t fields;
        std::wstring argument;
    };
    const Case cases[] = {
        {"#L#\ts\tt\tc\t\t", 5, L""},
        {"#L#\ts\tt\tc\targ", 5, L"arg"},
        {"#L#\ts\tt\tc\targ\textra\t", 5, L"arg"},
        {"#L#\ts\tt\t", 0, L""},
        {"", 0, L""},
        {std::string("#L#\ts\tt\tc\ta\0b\t", 13), 0, L""},
        {"#L#\ts\tt\tc\t\xff\xfe\t", 0, L""},
    };
    for (const Case& c : cases) {
        const std::vector<std::wstring> fields = RecordLine::splitFields(c.line);
        ASSERT_EQ(fields.size(), c.fields) << c.line;
        if (c.fields == 5) {
            EXPECT_EQ(fields[4], c.argument) << c.line;
        }
    }
}

TEST(RecordLineTest, ReadsLinesWithoutTheirEndsAndRejectsOverlongOnes)
{
    const auto file = scratchFolder("RecordLineTest") / "lines.txt";
    writeText(file, "first\r\n" + std::string(RecordLine::kMaxLineBytes + 10, 'x') + "\nlast");
    std::FILE* stream = std::fopen(file.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    std::string line;
    EXPECT_EQ(RecordLine::readLine(stream, line), RecordLine::ReadResult::Line);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(RecordLine::readLine(stream, line), RecordLine::ReadResult::TooLong);
    EXPECT_EQ(RecordLine::readLine(stream, line), RecordLine::ReadResult::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(RecordLine::readLine(stream, line), RecordLine::ReadResult::EndOfFile);
    std::fclose(stream);
    std::filesystem::remove_all(file.parent_path().parent_path());
}

} // namespace
