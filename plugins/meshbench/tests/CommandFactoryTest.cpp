// The command factory: exact names, the catalogue, commands not built yet.

#include "FakeWindow.h"

#include "catalogue/CommandCatalogue.h"
#include "frame/StageBaseCommand1.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

extern "C" Actionhub* createCommandObject(const char* name);
extern "C" int hasCommandClass(const char* name, bool);

namespace {

TEST(CommandFactoryTest, NamesMatchExactly)
{
    fake::reset();
    const struct {
        const char* name;
        bool made;
    } cases[] = {{"Export", true},   {"ErrorList", true}, {"ExceptionTest", true}, {"export", false},
                 {"EXPORT", false},  {" Export", false},  {"Export ", false},      {"", false},
                 {"Scale", false},   {"Scaling", false},  {"Cut", false},          {"NoSuchCommand", false}};
    for (const auto& c : cases) {
        Actionhub* object = createCommandObject(c.name);
        EXPECT_EQ(object != nullptr, c.made) << '"' << c.name << '"';
        if (object != nullptr) {
            EXPECT_EQ(object->getName(), c.name);
            object->release();
        }
    }
}

// The window asks before it starts a command: the answer is whether the
// factory makes the object, for every catalogue name and for names it lacks.
TEST(CommandFactoryTest, ClassQueryAgreesWithTheFactory)
{
    fake::reset();
    std::vector<std::string> names{"", "export", "NoSuchCommand", "Export "};
    for (const meshbench::CatalogueRow* row = meshbench::catalogueBegin(); row != meshbench::catalogueEnd(); ++row)
        names.push_back(row->name);
    for (const std::string& name : names) {
        Actionhub* object = createCommandObject(name.c_str());
        EXPECT_EQ(hasCommandClass(name.c_str(), false), object != nullptr ? 1 : 0) << '"' << name << '"';
        if (object != nullptr)
            object->release();
    }
    EXPECT_EQ(hasCommandClass("Export", false), 1);
    EXPECT_EQ(hasCommandClass(nullptr, false), 0);
}

TEST(CommandFactoryTest, CatalogueNamesEveryCommandOnceWithItsClassAndPage)
{
    std::set<std::string> names;
    for (const meshbench::CatalogueRow* row = meshbench::catalogueBegin(); row != meshbench::catalogueEnd(); ++row) {
        EXPECT_TRUE(names.insert(row->name).second) << row->name;
        if (std::string(row->name) != "Scaling") {
            EXPECT_EQ(std::string("cmdo") + row->name, row->className);
        }
    }
    EXPECT_EQ(names.size(), 108u);
    EXPECT_STREQ(meshbench::findCommand("Scaling")->className, "cmdoScale");
    EXPECT_STREQ(meshbench::findCommand("ExportLandXML")->page, "exportLandXML.html");
    EXPECT_STREQ(meshbench::findCommand("TransferAttribute")->page, "engrave.html");
    EXPECT_EQ(meshbench::findCommand("RectZoom")->regionTypes, 0x1u);
    EXPECT_EQ(meshbench::findCommand("cut"), nullptr);
}

} // namespace
