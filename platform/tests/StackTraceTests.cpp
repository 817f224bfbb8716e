#include "TestFolders.h"

#include <platform/StackTrace.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>

// Exported and kept out of line so the trace can name it.
extern "C" __attribute__((visibility("default"), noinline)) void platformTestTraceMarker(std::FILE* out)
{
    Platform::printStackTrace(out);
    asm volatile("" ::: "memory");
}

__attribute__((visibility("default"), noinline)) std::vector<Platform::StackFrame> platformTestCapture(int skip)
{
    auto frames = Platform::captureStackTrace(skip);
    asm volatile("" ::: "memory");
    return frames;
}

namespace {

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StackTrace, CapturesNamedAndDemangledFrames)
{
    const auto frames = platformTestCapture(0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].symbol, "platformTestCapture(int)");
    EXPECT_NE(frames[0].module.find("PlatformTests"), std::string::npos);

    // Skipping drops the innermost frames.
    const auto skipped = platformTestCapture(1);
    ASSERT_FALSE(skipped.empty());
    EXPECT_NE(skipped[0].symbol, "platformTestCapture(int)");
}

TEST(StackTrace, PrintsOneLinePerFrame)
{
    PlatformTest::TempFolder folder;
    const auto file = folder.path() / "trace.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    platformTestTraceMarker(out);
    std::fclose(out);
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind("#0 ", 0), 0u) << text;
    EXPECT_NE(text.find("(platformTestTraceMarker+0x"), std::string::npos) << text;
}

TEST(StackTrace, RawPrintWritesToTheDescriptor)
{
    PlatformTest::TempFolder folder;
    const auto file = folder.path() / "raw.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    Platform::printStackTraceRaw(fd);
    ::close(fd);
    EXPECT_NE(readFile(file).find("PlatformTests"), std::string::npos);
}

TEST(CrashHandlersDeathTest, PrintTheSignalAndStackThenAbort)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!Platform::installCrashHandlers())
                std::_Exit(3);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGABRT), "Fatal signal SIGSEGV(.|\n)*PlatformTests");
}

} // namespace
