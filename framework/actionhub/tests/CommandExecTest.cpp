#include <actionhub/CommandExec.h>
#include <actionhub/fwInnerBaseCommand.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

std::string lastArgument;
bool lastPending = false;

int record(const char* argument, bool pending)
{
    lastArgument = argument;
    lastPending = pending;
    return 17;
}

int fail(const char*, bool)
{
    throw std::runtime_error("failed");
}

TEST(CommandExecTest, CallsWithArgumentAndPendingAndPassesFailuresOn)
{
    EXPECT_EQ(CommandExec(nullptr, "x", true), 0);
    EXPECT_EQ(CommandExec(record, "arg", true), 17);
    EXPECT_EQ(lastArgument, "arg");
    EXPECT_TRUE(lastPending);
    EXPECT_EQ(CommandExec(record, nullptr, false), 17);
    EXPECT_EQ(lastArgument, "");
    EXPECT_FALSE(lastPending);
    EXPECT_THROW(CommandExec(fail, "", false), std::runtime_error);
}

TEST(CommandExecTest, InstallsTheAllocationFailureHandler)
{
    std::set_new_handler(nullptr);
    CommandExec(record, "", false);
    EXPECT_NE(std::get_new_handler(), nullptr);
}

TEST(CommandExecTest, DefaultCommandObjectHasNoName)
{
    testing::internal::CaptureStdout();
    Actionhub* command = createCommandObject("Anything");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "base class is created");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->getName(), "");
    command->Action("init", "", false);
    command->release();
}

} // namespace
