#include <numerix/LogCapture.h>
#include <numerix/LoggableI.h>
#include <numerix/LoggerI.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Numerix::LogCapture;

namespace {

// Writes one line through the logger and returns what came out.
std::wstring written(const std::function<void(LoggerI&)>& write) {
    LogCapture capture(nullptr, 0);
    write(GetLogger());
    const auto texts = capture.texts();
    return texts.empty() ? L"<nothing>" : texts.back();
}

struct FormatCase {
    const char* name;
    std::function<void(LoggerI&)> write;
    std::wstring expected;
};

} // namespace

TEST(LoggerFormat, DocumentedFormatsAreWrittenAsOnTheirHomePlatform) {
    const std::int32_t id = 7;
    const long long big = 1LL << 40;
    const std::size_t count = 42;
    const std::vector<FormatCase> cases = {
        {"wide %s", [](LoggerI& l) { l.printLine(4, L"--- begin %s ---", L"Facetta::PolyHedron::isFlippable"); },
         L"--- begin Facetta::PolyHedron::isFlippable ---"},
        {"narrow %S", [](LoggerI& l) { l.printLine(4, L"enter %S.", "PolyHedron::flipTriangleEdge"); },
         L"enter PolyHedron::flipTriangleEdge."},
        {"narrow %hs and wide %ls", [](LoggerI& l) { l.printLine(4, L"%hs|%ls|%ws", "a", L"b", L"c"); }, L"a|b|c"},
        {"status line", [](LoggerI& l) { l.printLine(5, L"[line:%d] getEdges() was failed. eStat = %d", 120, -9); },
         L"[line:120] getEdges() was failed. eStat = -9"},
        {"32-bit %ld", [id](LoggerI& l) { l.printLine(4, L"vid1/2= %ld/%ld", id, id + 1); }, L"vid1/2= 7/8"},
        {"%I64d", [big](LoggerI& l) { l.printLine(4, L"%I64d", big); }, L"1099511627776"},
        {"%lld", [big](LoggerI& l) { l.printLine(4, L"%lld", big); }, L"1099511627776"},
        {"%Iu", [count](LoggerI& l) { l.printLine(4, L"%Iu", count); }, L"42"},
        {"precision", [](LoggerI& l) { l.printLine(4, L"%.4f, %g", 3.14159265, 0.5); }, L"3.1416, 0.5"},
        {"%Lf takes a double", [](LoggerI& l) { l.printLine(4, L"%Lf", 1.5); }, L"1.500000"},
        {"width and flags", [](LoggerI& l) { l.printLine(4, L"[%5.1f|%-4d|%04x]", 2.25, 3, 255); }, L"[  2.2|3   |00ff]"},
        {"star width", [](LoggerI& l) { l.printLine(4, L"%*d", 5, 42); }, L"   42"},
        {"characters", [](LoggerI& l) { l.printLine(4, L"%c%C%hc", L'x', 'y', 'z'); }, L"xyz"},
        {"percent", [](LoggerI& l) { l.printLine(4, L"100%% done"); }, L"100% done"},
        {"non-ASCII wide", [](LoggerI& l) { l.printLine(4, L"%s", L"精度不良"); }, L"精度不良"},
        {"non-ASCII narrow", [](LoggerI& l) { l.printLine(4, L"%S", "レンジ"); }, L"レンジ"},
        {"unknown conversion kept", [](LoggerI& l) { l.printLine(4, L"a %k b"); }, L"a %k b"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(written(c.write), c.expected) << c.name;
}

TEST(LoggerFormat, ArgumentThatCannotBeConvertedKeepsTheLine) {
    const std::wstring line = written([](LoggerI& l) { l.printLine(6, L"bad %S", "\xff\xfe"); });
    EXPECT_NE(line.find(L"bad %S"), std::wstring::npos);
}

TEST(LoggerFormat, NumbersUseThePointWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::wstring line = written([](LoggerI& l) { l.printLine(4, L"%.2f", 1.25); });
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(line, L"1.25");
}

TEST(LoggerLevel, LinesBelowTheLevelAreDropped) {
    LogCapture capture(nullptr, 5);
    EXPECT_EQ(GetLogger().getLogLevel(), eLogLevelFailure);
    EXPECT_EQ(GetLogger().printLine(4, L"dropped"), 0);
    EXPECT_GT(GetLogger().printLine(5, L"kept"), 0);
    GetLogger().printLine(6, L"kept too");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 5);
    EXPECT_EQ(lines[1].text, L"kept too");
}

TEST(LoggerLevel, CaptureRestoresTheLevel) {
    const ELogLevel before = GetLogger().getLogLevel();
    {
        LogCapture capture(nullptr, 1);
        EXPECT_EQ(GetLogger().getLogLevel(), eLogLevelDetail1);
    }
    EXPECT_EQ(GetLogger().getLogLevel(), before);
}

TEST(LoggerTrace, PatternsSwitchTracingPerQualifiedName) {
    struct Case {
        const char* patterns;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"", "Facetta::PolyHedron::flipTriangleEdge", false},
        {"Facetta::PolyHedron::flipTriangleEdge", "Facetta::PolyHedron::flipTriangleEdge", true},
        {"Facetta::PolyHedron::flipTriangleEdge", "Facetta::PolyHedron::flipTriangleEdges", false},
        {"Facetta::*", "Facetta::PolyHedron::isFlippable", true},
        {"Facetta::*", "Vectora::GeoLine::log", false},
        {"*::execute", "Facetta::PolyRemesher::execute", true},
        {"Facetta::Poly?edron::*", "Facetta::PolyHedron::getEdges", true},
        {"Vectora::*, Facetta::PolyHedron::*", "Facetta::PolyHedron::getEdges", true},
        {"Vectora::*;Arbex::*", "Arbex::TopologicalOperator::getEdges", true},
        {" Ioxen::* ;", "Ioxen::DAOGLBFileReader::Read", true},
        {"*", "anything", true},
    };
    for (const Case& c : cases) {
        LogCapture capture(c.patterns);
        EXPECT_EQ(GetLogger().isEnabled(c.name), c.expected) << c.patterns << " / " << c.name;
        const std::string narrow(c.name);
        const std::wstring wide(narrow.begin(), narrow.end());
        EXPECT_EQ(GetLogger().isEnabled(wide.c_str()), c.expected) << c.patterns << " / wide " << c.name;
    }
}

TEST(LoggerTrace, NullNameIsNotTraced) {
    LogCapture capture("*");
    EXPECT_FALSE(GetLogger().isEnabled(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(GetLogger().isEnabled(static_cast<const wchar_t*>(nullptr)));
}

TEST(LoggerFragments, FragmentsCompleteTheNextLine) {
    LogCapture capture(nullptr, 0);
    LoggerI& log = GetLogger();
    log.print(2, L"shell %d", 3);
    log.print(2, L" (%d %d)", 1, 2);
    log.printLine(2, L" done");
    log.print(2, L"a\nb\nc");
    log.printLine(2, L"!");
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{L"shell 3 (1 2) done", L"a", L"b", L"c!"}));
}

TEST(LoggerThreads, LinesOfThreadsNeverMix) {
    LogCapture capture(nullptr, 0);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                GetLogger().print(4, L"T%d-", t);
                GetLogger().printLine(4, L"%d:%d", t, i);
            }
        });
    }
    for (auto& th : threads) th.join();
    const auto texts = capture.texts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const std::wstring& line : texts) {
        int t = -1, t2 = -1, i = -1;
        ASSERT_EQ(std::swscanf(line.c_str(), L"T%d-%d:%d", &t, &t2, &i), 3) << line;
        ASSERT_EQ(t, t2) << line;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]++) << "lines of one thread keep their order";
    }
}

TEST(LoggerFile, LinesGoToTheFileAsUtf8) {
    const auto path = std::filesystem::temp_directory_path() / ("nx-logger-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    ASSERT_TRUE(Numerix::LogControl::setLogFile(path.string()));
    const ELogLevel before = GetLogger().getLogLevel();
    GetLogger().setLogLevel(eLogLevelAll);
    GetLogger().printLine(4, L"%s = %.1f", L"面積", 2.5);
    GetLogger().setLogLevel(before);
    ASSERT_TRUE(Numerix::LogControl::setLogFile(""));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "\xE9\x9D\xA2\xE7\xA9\x8D = 2.5\n");
    std::filesystem::remove(path);
    EXPECT_FALSE(Numerix::LogControl::setLogFile("/nonexistent-folder/x.log"));
}

namespace {

class Dumped : public LoggableI {
public:
    void log(LoggerI& logger, ELogLevel level) const override {
        logger.printLine(level, L"--- begin snapout %s ---", L"Dumped");
        logger.printLine(level, L"value:%d", 5);
        logger.printLine(level, L"--- end snapout %s ---", L"Dumped");
    }
};

} // namespace

TEST(LoggerLoggable, ObjectsDumpThemselvesAtTheGivenLevel) {
    LogCapture capture(nullptr, 3);
    Dumped d;
    d.log(GetLogger(), eLogLevelDetail2);
    EXPECT_TRUE(capture.texts().empty());
    d.log(GetLogger(), eLogLevelInfo);
    EXPECT_EQ(capture.texts().size(), 3u);
}
