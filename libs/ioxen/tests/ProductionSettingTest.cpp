#include <ioxen/CDAOProductionSettingI.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <platform/TextConversion.h>

#include "TestFolder.h"
#include "settings/CDAOProductionSetting.h"

namespace {

using Ioxen::CDAOProductionSetting;
using Ioxen::ProductionSettingS;

const char* const kGoodFile = R"(<?xml version='1.0' encoding='UTF-8'?>
<setting_body>
  <setting name="ply_property_x" value="x, px pos_x"/>
  <setting name="ab" value="first"/>
  <setting name="ba" value="second"/>
  <setting name="group">
    <setting name="one" value="1"/>
    <other><setting name="two" value="2"/></other>
    <setting name="three">
      <setting name="deep" value="d"/>
    </setting>
  </setting>
  <setting name="flag"/>
</setting_body>
)";

std::vector<std::string> tokens(const Ioxen::CDAOProductionSettingI& settings, const wchar_t* name) {
    std::vector<std::vector<char>> out;
    std::vector<std::string> texts;
    if (!settings.GetValueTokens(out, name, " ,")) return {"<missing>"};
    for (const auto& t : out) texts.emplace_back(t.data());
    return texts;
}

std::wstring valueOf(const Ioxen::CDAOProductionSettingI& settings, const wchar_t* name) {
    const wchar_t* value = L"?";
    if (!settings.GetValue(value, name)) return L"<missing>";
    return value ? value : L"<none>";
}

std::size_t indexOf(const Ioxen::CDAOProductionSettingI& settings, const wchar_t* name) {
    std::size_t index = 0;
    EXPECT_TRUE(settings.FindIndex(index, name)) << Platform::toUtf8(name);
    return index;
}

class ProductionSetting : public ::testing::Test {
protected:
    std::wstring fileWith(const std::string& text) {
        TestFolder::write(file, text);
        return Platform::wideFromPath(file);
    }
    TestFolder dir;
    std::filesystem::path file = dir / "production.config";
};

TEST_F(ProductionSetting, ReadsNamesValuesAndNesting) {
    CDAOProductionSetting settings(fileWith(kGoodFile));
    EXPECT_EQ(settings.loadStatus(), 0);
    EXPECT_EQ(tokens(settings, L"ply_property_x"), (std::vector<std::string>{"x", "px", "pos_x"}));
    EXPECT_EQ(valueOf(settings, L"ab"), L"first");  // same sum of code units as "ba"
    EXPECT_EQ(valueOf(settings, L"ba"), L"second");
    EXPECT_EQ(valueOf(settings, L"flag"), L"<none>");
    EXPECT_EQ(tokens(settings, L"flag"), std::vector<std::string>{});
    EXPECT_EQ(valueOf(settings, L"Flag"), L"<missing>");

    std::vector<std::size_t> children;
    ASSERT_TRUE(settings.GetChildren(children, indexOf(settings, L"group")));
    EXPECT_EQ(children, (std::vector<std::size_t>{indexOf(settings, L"one"), indexOf(settings, L"two"),
                                                  indexOf(settings, L"three")}));
    ProductionSettingS deep;
    ASSERT_TRUE(settings.GetSetting(deep, L"deep"));
    EXPECT_STREQ(deep.value, L"d");
    ASSERT_TRUE(settings.GetChildren(children, indexOf(settings, L"three")));
    EXPECT_EQ(children, std::vector<std::size_t>{deep.index});

    ProductionSettingS root;
    ASSERT_TRUE(settings.GetSetting(root, std::size_t{0}));
    EXPECT_EQ(root.name, nullptr);
    EXPECT_FALSE(settings.GetSetting(root, std::size_t{99}));
    EXPECT_FALSE(settings.GetChildren(children, 99));
}

TEST_F(ProductionSetting, MissingAndBrokenFiles) {
    const struct {
        const char* label;
        const char* content;  // null: no file
        int status;
        std::vector<const wchar_t*> found, absent;
    } cases[] = {
        {"missing", nullptr, 4, {}, {L"ply_property_x"}},
        {"empty", "", -105, {}, {L"a"}},
        {"garbage", "\x01\x02\xff\xfe binary", -105, {}, {L"a"}},
        {"broken part-way", "<setting_body><setting name=\"a\" value=\"1\"/><setting name=\"b\" <</setting_body>", -105,
         {}, {L"b"}},
        {"unclosed", "<setting_body><setting name=\"a\"><setting name=\"b\"/>", -105, {}, {}},
        {"mismatched", "<setting_body><setting name=\"a\"></other><setting name=\"b\"/></setting_body>", -105, {},
         {L"b"}},
        {"document type", "<!DOCTYPE x [<!ENTITY e \"boom\">]><setting_body><setting name=\"a\" value=\"&e;\"/></setting_body>",
         -105, {}, {L"a"}},
        {"no name", "<setting_body><setting value=\"v\"/><setting name=\"b\"/></setting_body>", 0, {L"", L"b"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(file);
        if (c.content) TestFolder::write(file, c.content);
        CDAOProductionSetting settings(Platform::wideFromPath(file));
        EXPECT_EQ(settings.loadStatus(), c.status);
        EXPECT_EQ(settings.Reload(), c.status);
        std::size_t index = 0;
        for (const wchar_t* name : c.found) EXPECT_TRUE(settings.FindIndex(index, name)) << Platform::toUtf8(name);
        for (const wchar_t* name : c.absent) EXPECT_FALSE(settings.FindIndex(index, name)) << Platform::toUtf8(name);
        std::vector<std::vector<char>> untouched{{'x', '\0'}};
        EXPECT_FALSE(settings.GetValueTokens(untouched, L"nothing", ","));
        EXPECT_EQ(untouched.size(), 1u);
    }
}

// The settings before a fault late in a long file are kept.
TEST_F(ProductionSetting, BrokenLongFileKeepsTheSettingsBeforeTheFault) {
    std::string text = "<setting_body>";
    for (int i = 0; i < 2000; ++i) text += "<setting name=\"s" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
    text += "<setting name=\"late\" <<<";
    CDAOProductionSetting settings(fileWith(text));
    EXPECT_EQ(settings.loadStatus(), -105);
    EXPECT_EQ(valueOf(settings, L"s0"), L"0");
    EXPECT_EQ(valueOf(settings, L"s1000"), L"1000");
    EXPECT_EQ(valueOf(settings, L"late"), L"<missing>");
}

TEST_F(ProductionSetting, Changes) {
    CDAOProductionSetting settings(fileWith(kGoodFile));
    const std::wstring longer(5000, L'v');
    EXPECT_TRUE(settings.SetValue(L"ab", longer.c_str()));
    EXPECT_EQ(valueOf(settings, L"ab"), longer);
    EXPECT_TRUE(settings.SetValue(L"ab", nullptr));
    EXPECT_EQ(valueOf(settings, L"ab"), L"<none>");
    EXPECT_FALSE(settings.SetValue(L"nothing", L"x"));
    EXPECT_FALSE(settings.SetValue(std::size_t{0}, L"x"));  // the root takes no value
    EXPECT_FALSE(settings.SetValue(std::size_t{99}, L"x"));

    const std::size_t group = indexOf(settings, L"group");
    const std::size_t flag = indexOf(settings, L"flag");
    ProductionSettingS added{0, L"added", L"a"};
    EXPECT_TRUE(settings.AddSetting(added, L"group"));
    EXPECT_FALSE(settings.AddSetting(added, L"nothing"));
    EXPECT_FALSE(settings.AddSetting(added, std::size_t{99}));
    std::vector<std::size_t> children;
    settings.GetChildren(children, group);
    EXPECT_EQ(children.back(), indexOf(settings, L"added"));

    EXPECT_TRUE(settings.RemoveSetting(L"group"));
    for (const wchar_t* gone : {L"group", L"one", L"two", L"three", L"deep", L"added"}) {
        std::size_t index = 0;
        EXPECT_FALSE(settings.FindIndex(index, gone)) << Platform::toUtf8(gone);
    }
    EXPECT_EQ(indexOf(settings, L"flag"), flag);
    settings.GetChildren(children, 0);
    EXPECT_EQ(children.size(), 4u);
    EXPECT_FALSE(settings.RemoveSetting(L"group"));
    EXPECT_FALSE(settings.RemoveSetting(std::size_t{99}));

    settings.Reload();
    EXPECT_EQ(valueOf(settings, L"one"), L"1");
}

TEST_F(ProductionSetting, SaveWritesTheFileFormat) {
    CDAOProductionSetting settings(Platform::wideFromPath(file));
    ASSERT_EQ(settings.loadStatus(), 4);
    ASSERT_TRUE(settings.AddSetting({0, L"a", L"1"}, std::size_t{0}));
    ASSERT_TRUE(settings.AddSetting({0, L"g", nullptr}, std::size_t{0}));
    ASSERT_TRUE(settings.AddSetting({0, L"b", L"2"}, L"g"));
    ASSERT_EQ(settings.Save(), 0);
    EXPECT_EQ(TestFolder::read(file),
              "<?xml version='1.0' encoding='UTF-8'?>\r\n\r"
              "<setting_body>\r\n\r"
              "\t\t<setting name=\"a\" value=\"1\" />\r\r\n"
              "\t\t<setting name=\"g\" >\r\r\n"
              "\t\t\t<setting name=\"b\" value=\"2\" />\r\r\n"
              "\t\t</setting>\r\r\n"
              "</setting_body>\r\n\r");
}

TEST_F(ProductionSetting, SavedFileReadsBackTheSame) {
    CDAOProductionSetting settings(fileWith(kGoodFile));
    const std::wstring tricky = L"a&b <c> \"q\" 'p'\ttab\nline \u6728\u6750";
    ASSERT_TRUE(settings.SetValue(L"ab", tricky.c_str()));
    ASSERT_TRUE(settings.AddSetting({0, L"\u540d\u524d", L"v"}, L"deep"));
    ASSERT_EQ(settings.Save(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "production.config.back"));

    CDAOProductionSetting again(Platform::wideFromPath(file));
    ASSERT_EQ(again.loadStatus(), 0);
    EXPECT_EQ(valueOf(again, L"ab"), tricky);
    EXPECT_EQ(valueOf(again, L"\u540d\u524d"), L"v");
    EXPECT_EQ(tokens(again, L"ply_property_x"), (std::vector<std::string>{"x", "px", "pos_x"}));
    for (const wchar_t* name : {L"group", L"one", L"two", L"three", L"deep", L"\u540d\u524d"}) {
        ProductionSettingS a, b, parentA, parentB;
        ASSERT_TRUE(settings.GetSetting(a, name));
        ASSERT_TRUE(again.GetSetting(b, name));
        std::vector<std::size_t> childrenA, childrenB;
        settings.GetChildren(childrenA, a.index);
        again.GetChildren(childrenB, b.index);
        EXPECT_EQ(childrenA.size(), childrenB.size()) << Platform::toUtf8(name);
    }
    std::vector<std::size_t> children;
    again.GetChildren(children, indexOf(again, L"deep"));
    EXPECT_EQ(children, std::vector<std::size_t>{indexOf(again, L"\u540d\u524d")});
}

TEST_F(ProductionSetting, SaveProtectsTheOldFile) {
    CDAOProductionSetting settings(fileWith(kGoodFile));
    settings.SetValue(L"ab", L"changed");

    // The backup name is taken: nothing is written.
    TestFolder::write(dir / "production.config.back", "older");
    EXPECT_EQ(settings.Save(), -104);
    EXPECT_EQ(TestFolder::read(file), kGoodFile);
    EXPECT_EQ(TestFolder::read(dir / "production.config.back"), "older");

    // A file that cannot be written where nothing stood.
    CDAOProductionSetting nowhere(Platform::wideFromPath(dir / "missing" / "production.config"));
    EXPECT_EQ(nowhere.Save(), -104);
}

TEST(ProcessWideSettings, WithoutAFileEveryLookupFails) {
    Ioxen::CDAOProductionSettingI& settings = Ioxen::GetDAOProductionSetting();
    EXPECT_EQ(&settings, &Ioxen::GetDAOProductionSetting());
    if (std::filesystem::exists("/production.config")) GTEST_SKIP() << "a settings file is installed";
    std::size_t index = 0;
    EXPECT_FALSE(settings.FindIndex(index, L"ply_element_vertex"));
    std::vector<std::vector<char>> out;
    EXPECT_FALSE(settings.GetValueTokens(out, L"ply_element_vertex", " ,"));
}

} // namespace
