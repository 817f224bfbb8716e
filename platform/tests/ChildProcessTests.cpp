#include "TestFolders.h"

#include <platform/ChildProcess.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Platform::ChildProcess;

int runToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const ChildProcess::Options& options = {})
{
    ChildProcess child;
    const int status = child.start(program, arguments, options);
    if (status != ChildProcess::Ok)
        return -1000 + status;
    int exitCode = -1;
    return child.wait(exitCode) == ChildProcess::Ok ? exitCode : -2000;
}

struct ExitCase {
    const char* label;
    const char* program;
    std::vector<std::string> arguments;
    int exitCode;
};

class ChildExit : public testing::TestWithParam<ExitCase> {};

TEST_P(ChildExit, ReportsTheExitStatus)
{
    EXPECT_EQ(runToEnd(GetParam().program, GetParam().arguments), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildExit,
                         testing::Values(ExitCase{"exitZero", "/bin/true", {}, 0}, ExitCase{"exitOne", "/bin/false", {}, 1},
                                         ExitCase{"exitCode", "/bin/sh", {"-c", "exit 42"}, 42},
                                         // Arguments are not re-split or interpreted.
                                         ExitCase{"argumentsVerbatim", "/bin/sh", {"-c", "test \"$1\" = 'a b;c'", "sh", "a b;c"}, 0},
                                         ExitCase{"killedBySignal", "/bin/sh", {"-c", "kill -TERM $$"}, 128 + SIGTERM}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.label); });

TEST(ChildProcess, RejectsRelativeProgramsAndWorkingFolders)
{
    ChildProcess child;
    EXPECT_EQ(child.start("true", {}), ChildProcess::InvalidArgument);
    EXPECT_NE(child.errorText().find("absolute"), std::string::npos);
    EXPECT_EQ(child.start("bin/true", {}), ChildProcess::InvalidArgument);
    EXPECT_EQ(child.start("/bin/true", {}, {"relative/folder", false}), ChildProcess::InvalidArgument);
    EXPECT_FALSE(child.isRunning());
    int exitCode = 0;
    EXPECT_EQ(child.wait(exitCode), ChildProcess::InvalidArgument);
}

TEST(ChildProcess, ReportsProgramsThatCannotStart)
{
    PlatformTest::TempFolder folder;
    ChildProcess child;
    EXPECT_EQ(child.start(folder.path() / "missing", {}), ChildProcess::StartFailed);
    EXPECT_NE(child.errorText().find("missing"), std::string::npos);
    EXPECT_EQ(child.start("/bin/true", {}, {folder.path() / "no-such-folder", false}), ChildProcess::StartFailed);
    EXPECT_NE(child.errorText().find("no-such-folder"), std::string::npos);
}

TEST(ChildProcess, RunsInTheWorkingFolderAndHidesOutput)
{
    PlatformTest::TempFolder folder;
    ChildProcess::Options options;
    options.workingFolder = folder.path();
    options.hidden = true;
    // Hidden: standard input reads nothing, standard output goes nowhere.
    EXPECT_EQ(runToEnd("/bin/sh", {"-c", "pwd > where.txt; cat > read.txt; echo hidden"}, options), 0);
    std::ifstream where(folder.path() / "where.txt");
    std::string line;
    std::getline(where, line);
    EXPECT_EQ(line, folder.path().string());
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "read.txt"), 0u);
}

TEST(ChildProcess, ChildInheritsNoOtherOpenFiles)
{
    PlatformTest::TempFolder folder;
    // Descriptor 3 and up are open in this process (the test framework's own at least).
    EXPECT_EQ(runToEnd("/bin/sh", {"-c", "ls /proc/self/fd > " + (folder.path() / "fds.txt").string()}), 0);
    std::ifstream in(folder.path() / "fds.txt");
    std::vector<int> fds;
    for (int fd; in >> fd;)
        fds.push_back(fd);
    // 0-2 plus the one ls opens to read the folder.
    EXPECT_LE(fds.size(), 4u);
}

} // namespace
