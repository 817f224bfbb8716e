#include <basekit/InstallationSettings.h>
#include <basekit/StageException.h>
#include <basekit/commonConfigurator.h>

#include "TestSupport.h"

#include <platform/ProgramFolder.h>
#include <platform/SettingsStore.h>
#include <platform/TextConversion.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

struct Release {
    void operator()(commonConfigurator* c) const { c->release(); }
};
using Configurator = std::unique_ptr<commonConfigurator, Release>;

std::wstring wide(const std::string& text)
{
    return Platform::fromUtf8(text);
}

// Configuration files laid out beside the test program the way an
// installation has them, under names no other test uses.
class ConfiguratorTest : public ::testing::Test {
protected:
    const std::filesystem::path base = Platform::programFolder() / "..";
    const std::string lang = basekit_test::uniqueName("t");
    const std::string plugin = basekit_test::uniqueName("Plug");
    const std::string sub = "cmdTest";

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(base / "resources" / lang, ec);
        std::filesystem::remove_all(base / "plugin" / (plugin + ".kpl"), ec);
        // The shared parent folders stay: test programs run in parallel and
        // another one may be creating its own folder inside them right now.
    }

    void writeInstallation(const std::string& json)
    {
        basekit_test::writeFile(base / "resources" / lang / "config.json", json);
    }
    void writePlugin(const std::string& json)
    {
        basekit_test::writeFile(base / "plugin" / (plugin + ".kpl") / "resources" / lang / "config.json", json);
    }
    void writeSub(const std::string& json)
    {
        basekit_test::writeFile(base / "plugin" / (plugin + ".kpl") / "resources" / sub / lang / "config.json", json);
    }

    Configurator make(const std::string& subName) const
    {
        return Configurator(getCommonConfigurator(wide(lang), wide(plugin), wide(subName)));
    }
    Configurator make() const { return make(sub); }

    // The per-user store as the configurator addresses it.
    static Platform::SettingsStore store()
    {
        std::string company, application;
        getConfiguration(ConfigCompanyName, company, nullptr);
        getConfiguration(ConfigAppName, application, nullptr);
        return Platform::SettingsStore(wide(company), wide(application));
    }
    std::wstring userKey() const
    {
        std::string company, application;
        getConfiguration(ConfigCompanyName, company, nullptr);
        getConfiguration(ConfigAppName, application, nullptr);
        return L"Software\\" + wide(company) + L"\\" + wide(application) + L"\\Command\\" + wide(plugin) + L"." +
               wide(sub);
    }
};

TEST_F(ConfiguratorTest, FirstFileWinsAndOnlyStringsCount)
{
    writeSub(R"({"Error":{"A":"sub","B":""},"Only":"s"})");
    writePlugin(R"({"Error":{"A":"plugin","C":"plugin"},"Only":"p"})");
    writeInstallation("\xEF\xBB\xBF{\n\"Error\": {\"A\": \"inst\", \"D\": \"inst\"},\n"
                      "\"Num\": 5, \"Arr\": [\"x\"], \"T\": true, \"N\": null, \"Deep\": {\"x\": {\"y\": \"z\"}}\n}\n");
    const Configurator c = make();
    const std::map<std::wstring, std::wstring> expected{
        {L"Error.A", L"sub"},  {L"Error.B", L""},     {L"Error.C", L"plugin"},
        {L"Error.D", L"inst"}, {L"Only", L"s"},       {L"Deep.x.y", L"z"}};
    EXPECT_EQ(c->getAll(), expected);
    EXPECT_EQ(c->get(L"Error.C"), L"plugin");
    // Top-level members merged, the first file's member kept whole.
    EXPECT_EQ(c->getJsonText(), L"{\"Arr\":[\"x\"],\"Deep\":{\"x\":{\"y\":\"z\"}},\"Error\":{\"A\":\"sub\",\"B\":\"\"},"
                                L"\"N\":null,\"Num\":5.000000,\"Only\":\"s\",\"T\":true}");
}

TEST_F(ConfiguratorTest, MissingKeyGivesEmptyTextOrThrows)
{
    writeInstallation(R"({"Message":{"Hello":"hi"}})");
    const Configurator c = make();
    EXPECT_EQ(c->get(L"Message.Missing"), L"");
    EXPECT_EQ(c->getAll().count(L"Message.Missing"), 0u);
    try {
        c->get(L"Message.Missing", true);
        FAIL() << "no exception";
    } catch (const StageException& e) {
        EXPECT_STREQ(e.what(), "configuration not found");
    }
    EXPECT_EQ(c->get(L"Message.Hello", true), L"hi");
}

TEST_F(ConfiguratorTest, BrokenOrMissingFilesAddNothing)
{
    writeSub("{\"A\": \"x\",}");
    writePlugin("[\"not an object\"]");
    writeInstallation(R"({"B":"inst"})");
    ::testing::internal::CaptureStdout();
    const Configurator c = make();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("JSON ERROR syntax error at line 1"), std::string::npos);
    EXPECT_EQ(c->getAll(), (std::map<std::wstring, std::wstring>{{L"B", L"inst"}}));
}

TEST_F(ConfiguratorTest, UserValuesOverrideFilesWhateverTheirSize)
{
    writeInstallation(R"({"Error":{"A":"file","B":"file"}})");
    // A stored value longer than any fixed buffer must not hide later ones.
    const std::wstring big(10000, L'v');
    Platform::SettingsStore s = store();
    ASSERT_EQ(s.writeValue(userKey(), L"Error.A", big), Platform::SettingsStore::Ok);
    ASSERT_EQ(s.writeValue(userKey(), L"Error.B", L"user"), Platform::SettingsStore::Ok);
    ASSERT_EQ(s.writeValue(userKey(), L"Extra", L"only stored"), Platform::SettingsStore::Ok);
    const Configurator c = make();
    EXPECT_EQ(c->get(L"Error.A"), big);
    EXPECT_EQ(c->get(L"Error.B"), L"user");
    EXPECT_EQ(c->get(L"Extra"), L"only stored");
}

TEST_F(ConfiguratorTest, PersistentValuesAreStoredAtRelease)
{
    writeInstallation(R"({"Page":{"Width":"10"}})");
    {
        Configurator c = make();
        c->set(L"Page.Width", L"25");
        c->setPersistent(L"Page.Width");
        c->setPersistent(L"Page.Unset");
        c->set(L"Page.Transient", L"t");
    }
    std::map<std::wstring, std::wstring> stored;
    ASSERT_EQ(store().readAllValues(userKey(), stored), Platform::SettingsStore::Ok);
    EXPECT_EQ(stored, (std::map<std::wstring, std::wstring>{{L"Page.Unset", L""}, {L"Page.Width", L"25"}}));

    const Configurator again = make();
    EXPECT_EQ(again->get(L"Page.Width"), L"25");
    EXPECT_EQ(again->get(L"Page.Transient"), L"t"); // from the process cache
}

TEST_F(ConfiguratorTest, CachedValuesSkipFilesButMissingKeysAreLookedUpAnew)
{
    writeInstallation(R"({"A":"first"})");
    {
        Configurator c = make();
        c->set(L"Set", L"kept");
        EXPECT_FALSE(c->getJsonText().empty());
    }
    std::map<std::wstring, std::wstring> stored;
    EXPECT_NE(store().readAllValues(userKey(), stored), Platform::SettingsStore::Ok);

    writeInstallation(R"({"A":"second","Later":{"Key":"found"},"x.y":"dotted","Empty":""})");
    const Configurator c = make();
    EXPECT_TRUE(c->getJsonText().empty());
    EXPECT_EQ(c->get(L"A"), L"first");
    EXPECT_EQ(c->get(L"Set"), L"kept");
    EXPECT_EQ(c->get(L"Later.Key"), L"found");
    EXPECT_EQ(c->getAll().at(L"Later.Key"), L"found");
    // A member name with "." is reached only by flattening.
    EXPECT_EQ(c->get(L"x.y"), L"");
    EXPECT_EQ(c->get(L"Empty"), L"");
    EXPECT_EQ(c->getAll().count(L"Empty"), 0u);
}

TEST_F(ConfiguratorTest, NamesCannotLeadOutOfTheInstallation)
{
    writeInstallation(R"({"Inst":"yes"})");
    // Where the sub-name ".." would point.
    basekit_test::writeFile(base / "plugin" / (plugin + ".kpl") / "resources" / lang / ".." / ".." / lang /
                                "config.json",
                            R"({"Escaped":"yes"})");
    const Configurator c = make("..");
    EXPECT_EQ(c->get(L"Inst"), L"yes");
    EXPECT_EQ(c->get(L"Escaped"), L"");
}

TEST_F(ConfiguratorTest, ConcurrentConfiguratorsOfOneNameKeepTheCacheWhole)
{
    writeInstallation(R"({"A":"a"})");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i) {
                Configurator c = make();
                c->set(L"Writer", std::to_wstring(t));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const Configurator c = make();
    EXPECT_EQ(c->get(L"A"), L"a");
    EXPECT_EQ(c->get(L"Writer").size(), 1u);
}

TEST_F(ConfiguratorTest, EmptyNamesReadTheInstallationFile)
{
    writeInstallation(R"({"Message":{"Execution":{"Exception":"failed"}}})");
    const Configurator c(getCommonConfigurator(wide(lang), L"", L""));
    EXPECT_EQ(c->get(L"Message.Execution.Exception"), L"failed");
    EXPECT_EQ(c->getAll().size(), 1u);
}

TEST_F(ConfiguratorTest, ReturnZeroDoesNothing)
{
    const Configurator c = make();
    EXPECT_EQ(c->returnZero(), 0);
}

} // namespace

TEST_F(ConfiguratorTest, ConfiguratorsOfOtherLanguagesReadTheirOwnFiles)
{
    writeInstallation(R"({"Font":"first"})");
    const std::string other = basekit_test::uniqueName("u");
    basekit_test::writeFile(base / "resources" / other / "config.json", R"({"Font":"second"})");
    {
        const Configurator c = make();
        EXPECT_EQ(c->get(L"Font"), L"first");
    }
    {
        const Configurator c(getCommonConfigurator(wide(other), wide(plugin), wide(sub)));
        EXPECT_EQ(c->get(L"Font"), L"second");
    }
    std::error_code ec;
    std::filesystem::remove_all(base / "resources" / other, ec);
}
