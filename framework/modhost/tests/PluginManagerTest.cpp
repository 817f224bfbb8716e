// The plug-in manager, in process: the test program lives in the test
// stage's bin folder, so the stub plug-ins are found as the launcher finds them.
#include <modhost/EventHandler.h>
#include <modhost/ModhostApi.h>

#include "LauncherRun.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

class PluginManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        handler_ = createEventHandler();
        void* self = ::dlopen((testStage() / "bin" / "Modhost.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(self, nullptr);
        ::testing::internal::CaptureStdout();
        createAndInitialize(handler_, "Modhost.so", self);
        output_ = ::testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite()
    {
        delete handler_;
        handler_ = nullptr;
    }

    static EventHandler* handler_;
    static std::string output_;
};

EventHandler* PluginManagerTest::handler_ = nullptr;
std::string PluginManagerTest::output_;

TEST_F(PluginManagerTest, StartEventIsTheFirstEvent)
{
    const Event first = handler_->popEvent();
    EXPECT_EQ(first.target, L"Panelhost");
    EXPECT_EQ(first.command, L"doAction");
    EXPECT_EQ(first.argument, L"L");
    EXPECT_EQ(first.sender, L"oldtype");
    EXPECT_EQ(output_.find("plug-in started"), std::string::npos) << output_;
}

TEST_F(PluginManagerTest, LooksUpOwnExportsOnly)
{
    struct Case {
        const char* plugin;
        const char* function;
        bool found;
    };
    const Case cases[] = {
        {"Modhost", "checkNextEvent", true},
        {"Meshbench", "PolygonTest01", true},
        {"Meshbench", "createCommandObject", true},
        {"Panelhost", "recordLog", true},
        {"Meshbench", "noSuchFunction", false},
        // Exported by a library the plug-in depends on, not by the plug-in.
        {"Meshbench", "postAndSignalEvent1", false},
        // In a bin folder but without createAndInitialize: unloaded again.
        {"Helper", "helperFunction", false},
        {"Nobody", "PolygonTest01", false},
        // Failed to load.
        {"Broken", "createAndInitialize", false},
        {"meshbench", "PolygonTest01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getAndRegistFunction(c.plugin, c.function) != nullptr, c.found) << c.plugin << ":" << c.function;
    EXPECT_EQ(getAndRegistFunction("Modhost", "checkNextEvent"), reinterpret_cast<void*>(&checkNextEvent));
    EXPECT_EQ(getAndRegistFunction("Meshbench", "PolygonTest01"), getAndRegistFunction("Meshbench", "PolygonTest01"));
}

} // namespace
