#include <platform/HardwareThreads.h>
#include <platform/MemoryStatus.h>
#include <platform/MonotonicClock.h>
#include <platform/ProgramFolder.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

void functionOfTheTestProgram() {}

TEST(ProgramFolder, NamesTheRunningProgram)
{
    const std::filesystem::path file = Platform::programFile();
    ASSERT_TRUE(file.is_absolute());
    EXPECT_TRUE(std::filesystem::equivalent(file, "/proc/self/exe"));
    EXPECT_EQ(Platform::programFolder(), file.parent_path());
}

TEST(ProgramFolder, FindsTheModuleOfAnAddress)
{
    EXPECT_EQ(Platform::moduleFolder(reinterpret_cast<const void*>(&functionOfTheTestProgram)),
              Platform::programFolder());
    const std::filesystem::path libraryFolder =
        Platform::moduleFolder(reinterpret_cast<const void*>(&Platform::programFolder));
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "libPlatform.so")) << libraryFolder;
    EXPECT_TRUE(Platform::moduleFolder(nullptr).empty());
}

TEST(MonotonicClock, NeverGoesBack)
{
    std::uint64_t previous = Platform::monotonicMilliseconds();
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = Platform::monotonicMilliseconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(MemoryStatus, GivesPlausibleFigures)
{
    const std::uint64_t total = Platform::totalPhysicalMemoryBytes();
    EXPECT_GT(total, 64u << 20);
    // Touch a few megabytes so the resident set is clearly non-zero.
    std::vector<char> block(8u << 20, 1);
    const std::uint64_t resident = Platform::processResidentBytes();
    EXPECT_GE(resident, block.size());
    EXPECT_LE(resident, total);
    EXPECT_GE(Platform::processPeakResidentBytes(), resident);
}

TEST(HardwareThreads, AtLeastOne)
{
    EXPECT_GE(Platform::hardwareThreadCount(), 1u);
}

} // namespace
