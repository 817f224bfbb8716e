#include <basekit/InstallationSettings.h>

#include "TestSupport.h"

#include <platform/ProgramFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class InstallationSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path folder = basekit_test::freshFolder("appconfig");

    // Writes appconfig.ini and reads one setting through the folder form.
    int read(const std::string& content, int type, std::string& value)
    {
        basekit_test::writeFile(folder / "appconfig.ini", content);
        return getConfiguration(type, value, folder.wstring().c_str());
    }
};

struct SettingCase {
    const char* content;
    int type;
    int status;
    const char* value; // expected value; "<unchanged>" when untouched
};

void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << "type " << c.type << " of " << basekit_test::printable(std::string(c.content));
}

class InstallationSettingsCases : public InstallationSettingsTest,
                                  public ::testing::WithParamInterface<SettingCase> {};

TEST_P(InstallationSettingsCases, ReadsKeysOfThePanelhostSection)
{
    const SettingCase& c = GetParam();
    std::string value = "<unchanged>";
    EXPECT_EQ(read(c.content, c.type, value), c.status);
    EXPECT_EQ(value, c.value);
}

const char* const kFull = "[Panelhost]\nappname=Trivanta\ncompanyname=Keldane\nlang=ja\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationSettingsCases,
    ::testing::Values(
        SettingCase{kFull, ConfigAppName, 0, "Trivanta"}, SettingCase{kFull, ConfigCompanyName, 0, "Keldane"},
        SettingCase{kFull, ConfigLanguage, 0, "ja"}, SettingCase{kFull, 3, -1, "<unchanged>"},
        SettingCase{kFull, -1, -1, "<unchanged>"},
        // CR LF line ends, blanks around key and value, other case, quotes.
        SettingCase{"\xEF\xBB\xBF; comment\r\n[ panelhost ]\r\n  AppName =  \"My App\"  \r\n", ConfigAppName, 0,
                    "My App"},
        SettingCase{"[Panelhost]\nlang=\n", ConfigLanguage, -1, "<unchanged>"},
        SettingCase{"[Other]\nappname=Wrong\n[Panelhost]\ncompanyname=C\n", ConfigAppName, -1, "<unchanged>"},
        SettingCase{"[Other]\nappname=Wrong\n[Panelhost]\nappname=Right\nappname=Later\n", ConfigAppName, 0,
                    "Right"},
        SettingCase{"appname=NoSection\n", ConfigAppName, -1, "<unchanged>"},
        SettingCase{"[Panelhost]\nlang=Auto\n", ConfigLanguage, 0, "Auto"},
        SettingCase{"[Panelhost]\ncompanyname=\xE6\xA0\xAA\xE5\xBC\x8F\n", ConfigCompanyName, 0,
                    "\xE6\xA0\xAA\xE5\xBC\x8F"}));

TEST_F(InstallationSettingsTest, Utf16FileWithByteOrderMark)
{
    static const char bytes[] = "\xFF\xFE[\0P\0a\0n\0e\0l\0h\0o\0s\0t\0]\0\n\0l\0a\0n\0g\0=\0e\0s\0\n\0";
    const std::string utf16(bytes, sizeof bytes - 1);
    std::string value;
    EXPECT_EQ(read(utf16, ConfigLanguage, value), 0);
    EXPECT_EQ(value, "es");
}

TEST_F(InstallationSettingsTest, MissingFileFailsForEveryType)
{
    for (int type : {ConfigAppName, ConfigCompanyName, ConfigLanguage}) {
        std::string value = "kept";
        EXPECT_EQ(getConfiguration(type, value, (folder / "nowhere").wstring().c_str()), -1);
        EXPECT_EQ(value, "kept");
    }
}

// Restores a variable of the environment when it goes out of scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct LanguageCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    for (const char* v : {c.lcAll, c.lcMessages, c.lang})
        *os << (v ? basekit_test::printable(std::string(v)) : std::string("(unset)")) << ' ';
}

class AutoLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(AutoLanguage, FollowsTheUsersLocale)
{
    const auto installed = Platform::programFolder() / ".." / "config" / "appconfig.ini";
    if (std::filesystem::exists(installed))
        GTEST_SKIP() << "an installation settings file lies beside this program";
    const LanguageCase& c = GetParam();
    ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
    std::string language = "unset";
    EXPECT_EQ(getLanguageConfiguration(language), 0);
    EXPECT_EQ(language, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoLanguage,
                         ::testing::Values(LanguageCase{nullptr, nullptr, "ja_JP.UTF-8", "ja"},
                                           LanguageCase{nullptr, nullptr, "en_US.UTF-8", "en"},
                                           LanguageCase{nullptr, nullptr, nullptr, "en"},
                                           LanguageCase{"C", nullptr, "ja_JP.UTF-8", "en"},
                                           LanguageCase{"", "ja_JP", "de_DE", "ja"},
                                           LanguageCase{"ja_JP.eucJP", "en_US", "en_US", "ja"}));

} // namespace
