#include "AppLink.h"
#include "ErrorListJson.h"
#include "FileFilter.h"
#include "FrameGeometry.h"
#include "MessageKind.h"
#include "PagePath.h"
#include "RibbonDescription.h"
#include "RibbonTables.h"
#include "ScriptCall.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <string>

TEST(AppLink, LinksBecomeEventsOrAreRefused)
{
    using Outcome = AppLink::Outcome;
    struct Case {
        const char* rest;
        Outcome outcome;
        const char* target;
        const char* command;
        const char* argument;
    };
    const Case cases[] = {
        {"1001@Meshbench;Boolean.exec;1;2", Outcome::Post, "Meshbench", "Boolean.exec", "1,2"},
        {"1001@T;C;;x;", Outcome::Post, "T", "C", "x"},
        {"1002@T;C", Outcome::Post, "T", "C", ""},
        {"  +1001@T;C", Outcome::Post, "T", "C", ""},
        {"1001T;C", Outcome::InvalidCommand, "", "", ""},
        {"7@T;C", Outcome::UndefinedCommand, "T", "C", ""},
        {"1001@", Outcome::UndefinedCommand, "", "", ""},
        {"1001@OnlyTarget", Outcome::UndefinedCommand, "", "", ""},
        // Fields are decoded after splitting: an encoded ";" stays in its field.
        {"1001@T;C;a%3Bb;%E5%86%86", Outcome::Post, "T", "C", "a;b,\xE5\x86\x86"},
        {"1001@T;C;hello%20world", Outcome::Post, "T", "C", "hello world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        const AppLink::Result result = AppLink::parse(c.rest, "", "");
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome != Outcome::Post)
            continue;
        EXPECT_EQ(result.target, c.target);
        EXPECT_EQ(result.command, c.command);
        EXPECT_EQ(result.argument, c.argument);
    }
}

TEST(AppLink, ReloadGoesToThePendingCommand)
{
    const AppLink::Result pending = AppLink::parse("1001@reload", "Meshbench", "Boolean.uiloaded");
    EXPECT_EQ(pending.outcome, AppLink::Outcome::Post);
    EXPECT_EQ(pending.target, "Meshbench");
    EXPECT_EQ(pending.command, "Boolean.loadWebUI");
    EXPECT_EQ(AppLink::parse("1001@reload", "M", "a.b.c").command, "a.b.c.loadWebUI");
    EXPECT_EQ(AppLink::parse("1001@reload", "", "").command, ".loadWebUI");
}

TEST(AppLink, PrefixIgnoresCase)
{
    EXPECT_TRUE(AppLink::hasPrefix("APP:1001@T;C", "app:"));
    EXPECT_TRUE(AppLink::hasPrefix("app:", "app:"));
    EXPECT_FALSE(AppLink::hasPrefix("ap", "app:"));
    EXPECT_FALSE(AppLink::hasPrefix("file:///app:", "app:"));
}

TEST(ScriptCall, NameAndArgumentsTravelAsJson)
{
    const QString name = QStringLiteral("f'); alert('x");
    const QStringList arguments{QStringLiteral("a\"b"), QStringLiteral("</script>\\n"), QStringLiteral("円")};
    const QString script = ScriptCall::wrapperScript(name, arguments);
    // The call's data is the one JSON literal at the end; it reads back as given.
    const int open = script.lastIndexOf(QStringLiteral("})(")) + 3;
    const QString literal = script.mid(open, script.size() - open - 1);
    const QJsonArray call = QJsonDocument::fromJson(literal.toUtf8()).array();
    ASSERT_EQ(call.size(), 2);
    EXPECT_EQ(call[0].toString(), name);
    EXPECT_EQ(call[1].toArray().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(call[1].toArray()[i].toString(), arguments[i]);
}

TEST(ScriptCall, ResultsOfTheWrapper)
{
    QVariantMap missing{{QStringLiteral("found"), false}};
    QVariantMap returned{{QStringLiteral("found"), true}, {QStringLiteral("value"), QStringLiteral("42")}};
    QVariantMap threw{{QStringLiteral("found"), true}, {QStringLiteral("error"), QStringLiteral("bad")}};
    const ScriptCall::Outcome none = ScriptCall::readResult(missing);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.error.startsWith(QStringLiteral("JSCall Error:\n")));
    const ScriptCall::Outcome value = ScriptCall::readResult(returned);
    EXPECT_TRUE(value.found);
    EXPECT_TRUE(value.error.isEmpty());
    EXPECT_EQ(value.value, QStringLiteral("42"));
    EXPECT_EQ(ScriptCall::readResult(threw).error, QStringLiteral("JSCall Error:\nbad"));
    EXPECT_FALSE(ScriptCall::readResult(QVariant()).found);
}

TEST(MessageKind, LeadingCharacterChoosesKind)
{
    using Kind = MessageKind::Kind;
    struct Case {
        const wchar_t* text;
        Kind kind;
        const wchar_t* shown;
        int bitmap;
        unsigned colour;
        int timer;
    };
    const Case cases[] = {
        {L"@ready", Kind::Status, L"ready", 340, 0, 0},
        {L"!failed", Kind::Error, L"failed", 339, 0xFF0000, 2000},
        {L"%done", Kind::Notice, L"done", 340, 0x00FF00, 2001},
        {L"?careful", Kind::Warning, L"careful", 341, 0x961919, 0},
        {L"plain", Kind::Plain, L"plain", 340, 0, 0},
        {L"", Kind::Plain, L"", 340, 0, 0},
        {L"!", Kind::Error, L"", 339, 0xFF0000, 2000},
    };
    for (const Case& c : cases) {
        const MessageKind::Look look = MessageKind::classify(c.text);
        EXPECT_EQ(look.kind, c.kind);
        EXPECT_EQ(look.shown, c.shown);
        EXPECT_EQ(look.bitmap, c.bitmap);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.timer, c.timer);
    }
}

TEST(MessageKind, PulseStaysBetween127And253)
{
    EXPECT_EQ(MessageKind::pulse(0.0f), 190);
    int low = 255;
    int high = 0;
    for (int i = 0; i < 200; ++i) {
        const int c = MessageKind::pulse(0.3f * static_cast<float>(i));
        low = std::min(low, c);
        high = std::max(high, c);
    }
    EXPECT_GE(low, 127);
    EXPECT_LE(high, 253);
    EXPECT_LE(low, 128);
    EXPECT_GE(high, 252);
}

TEST(FrameGeometry, StopButtonAndProgressBarPlaces)
{
    struct Case {
        int width, height;
        FrameRect stop, progress;
    };
    const Case cases[] = {
        {1000, 22, {686, 1, 726, 21}, {729, 1, 983, 21}},
        {400, 22, {150, 1, 190, 21}, {193, 1, 383, 21}},
    };
    for (const Case& c : cases) {
        const auto places = FrameGeometry::statusPlaces(c.width, c.height);
        EXPECT_EQ(places.stop.left, c.stop.left);
        EXPECT_EQ(places.stop.top, c.stop.top);
        EXPECT_EQ(places.stop.right, c.stop.right);
        EXPECT_EQ(places.stop.bottom, c.stop.bottom);
        EXPECT_EQ(places.progress.left, c.progress.left);
        EXPECT_EQ(places.progress.right, c.progress.right);
    }
}

TEST(PagePath, LanguageVariantsOfCommandPages)
{
    const std::set<std::string> files{"/r/cmdErrorList/ErrorList_ja.html", "/r/a_b_ja.html"};
    const auto exists = [&files](const std::string& path) { return files.count(path) > 0; };
    struct Case {
        const char* page;
        const char* language;
        const char* chosen;
    };
    const Case cases[] = {
        {"/r/cmdErrorList/ErrorList.html", "ja", "/r/cmdErrorList/ErrorList_ja.html"},
        {"/r/cmdErrorList/ErrorList.html", "en", "/r/cmdErrorList/ErrorList.html"},
        {"/r/a_b.html", "ja", "/r/a_b.html"},
        {"/r/a.b.html", "ja", "/r/a.b.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagePath::localizedCommandPage(c.page, c.language, exists), c.chosen) << c.page;
    EXPECT_EQ(PagePath::fileName("/r/cmdErrorList/ErrorList.html"), "ErrorList.html");
    EXPECT_EQ(PagePath::asciiLower("ErrorList.HTML"), "errorlist.html");
}

TEST(PagePath, AboutPageInTheUsersLanguage)
{
    const auto both = [](const std::string& path) { return path == "/c/about_ja.html"; };
    const auto none = [](const std::string&) { return false; };
    EXPECT_EQ(PagePath::localizedAboutPage("/c/about.html", "ja", both), "/c/about_ja.html");
    EXPECT_EQ(PagePath::localizedAboutPage("/c/about.html", "ja", none), "/c/about.html");
    EXPECT_EQ(PagePath::localizedAboutPage("/c/about.html", "", both), "/c/about.html");
}

TEST(FileFilter, PairsBecomeNameFilters)
{
    EXPECT_EQ(FileFilter::toNameFilters(QStringLiteral("STL (*.stl)|*.stl|Meshes|*.obj;*.ply||")),
              QStringLiteral("STL (*.stl) (*.stl);;Meshes (*.obj *.ply)"));
    EXPECT_EQ(FileFilter::toNameFilters(QString()), QString());
}

TEST(ErrorListJson, RowsBecomeOneArray)
{
    EXPECT_EQ(ErrorListJson::build({"1;hole;open", "2;fold;fixed"}),
              "[{\"id\":\"1\",\"description\":\"hole\",\"status\":\"open\"},"
              "{\"id\":\"2\",\"description\":\"fold\",\"status\":\"fixed\"}]");
    EXPECT_EQ(ErrorListJson::build({}), "[]");
    // Quotes in a description stay inside their string.
    const std::string tricky = ErrorListJson::build({"3;say \"hi\"\\\"},{\"x;open;extra"});
    const QJsonArray parsed = QJsonDocument::fromJson(QByteArray::fromStdString(tricky)).array();
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0].toObject().value(QStringLiteral("description")).toString(),
              QStringLiteral("say \"hi\"\\\"},{\"x"));
    EXPECT_EQ(parsed[0].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("open"));
}

TEST(RibbonDescription, ShippedDescriptionHasEveryCategory)
{
    RibbonDescription description;
    ASSERT_TRUE(RibbonDescription::load(QStringLiteral(PANELHOST_RIBBON_FILE), description));
    ASSERT_EQ(description.categories.size(), 12);
    EXPECT_EQ(description.categories.front().name, QStringLiteral("CATEGORY00"));
    EXPECT_EQ(description.categories[1].name, QStringLiteral("CATEGORY01"));
    EXPECT_EQ(description.categories.last().name, QStringLiteral("STAGE-CMD"));
    EXPECT_EQ(description.exitElement.id, 32974);
    EXPECT_EQ(description.quickAccess, (QList<int>{32805, 32804, 32781, 32782, 32788, 32865, 32785, 33025}));
    // The selection button carries its nine modes in both places it appears.
    int selectionMenus = 0;
    for (const RibbonCategory& category : description.categories) {
        for (const RibbonPanel& panel : category.panels) {
            for (const RibbonElement& element : panel.elements) {
                if (element.kind == RibbonElement::Kind::Menu && element.id == 32950) {
                    EXPECT_EQ(element.items.size(), 9);
                    ++selectionMenus;
                }
            }
        }
    }
    EXPECT_EQ(selectionMenus, 2);
}

TEST(RibbonDescription, BrokenDescriptionsAreRefused)
{
    RibbonDescription description;
    EXPECT_FALSE(RibbonDescription::parse(QString(), description));
    EXPECT_FALSE(RibbonDescription::parse(QStringLiteral("button 1 x"), description));
    EXPECT_FALSE(RibbonDescription::parse(QStringLiteral("category A\npanel P\nbutton x label"), description));
    EXPECT_FALSE(RibbonDescription::parse(QStringLiteral("category A\npanel P\nitem 5 lonely"), description));
    EXPECT_TRUE(RibbonDescription::parse(QStringLiteral("category A\npanel P\nlarge 7 big one"), description));
    EXPECT_EQ(description.categories[0].panels[0].elements[0].label, QStringLiteral("big one"));
}

TEST(RibbonTables, RowsOfTheCommandTable)
{
    const RibbonCommandRow* zoom = RibbonTables::findCommand(33022);
    ASSERT_NE(zoom, nullptr);
    EXPECT_STREQ(zoom->name, "RectZoom");
    EXPECT_STREQ(zoom->page, "");
    const RibbonCommandRow* beta = RibbonTables::findCommand(33043);
    ASSERT_NE(beta, nullptr);
    EXPECT_STREQ(beta->name, "ZOffset");
    EXPECT_STREQ(beta->argument, "beta");
    EXPECT_STREQ(RibbonTables::findCommand(32837)->page, "cmdPolyCleaner/PolyCleaner.html");
    EXPECT_EQ(RibbonTables::findCommand(32830), nullptr);
}
