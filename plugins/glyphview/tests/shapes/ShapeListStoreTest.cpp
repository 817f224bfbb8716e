// The temporary shape store of the display parts: name order, lookups,
// clearing and erasing, attached functions, the name array, persistent lists
// following the shown part, and the drawing groups built from the lists.
#include <gtest/gtest.h>

#include <glyphport/ShapeList.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <basekit/DisplayMutex.h>

#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "shapes/ShapeDrawing.h"
#include "shapes/ShapeListStore.h"

using stagefw::display::Color;
using stagefw::display::Shape;

extern "C" {
std::vector<Shape>* getTemporaryShapeListImpl(const char* name, int history, int target);
void eraseTemporaryShapeListImpl(const char* name, int history, int target);
void clearTemporaryShapeListAllImpl(const char* name);
bool setTemporaryShapeListFunction(stagefw::display::ShapeListFunction function, const char* name, int history);
bool execTemporaryShapeListFunction(const char* name, int history);
std::vector<std::string>* getTemporaryShapeListNameArray();
}

namespace {

class Part : public BaseDraw {
public:
    bool prepareDrawing() override { return false; }
    void setViewportSize(int, int) override {}
};

// Two parts in the display history (previous, current), released after.
class ShapeStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        displayPartStack().reset(1, 3);
        displayPartStack().push(new Part);
        displayPartStack().push(new Part);
    }
    void TearDown() override { displayPartStack().reset(1, 3); }

    static std::vector<Shape>& list(const char* name, int history = 0, int target = 0)
    {
        return *getTemporaryShapeListImpl(name, history, target);
    }

    static void addMarker(std::vector<Shape>& shapes)
    {
        stagefw::display::addNewShape(shapes).setMarker(2, Color(255, 0, 0, 255), 1.0, 2.0, 3.0);
    }

    static std::vector<std::string> names() { return *getTemporaryShapeListNameArray(); }
};

TEST(ShapeListNameOrder, IsByteWiseWithTheShorterNameFirst)
{
    ShapeListMap map;
    for (const char* name : {"~SFW_zzz_err", "beta", "~SFW_USR_001a", "Alpha", "~SFW_ERR_1", "\xc3\xa9", "al", "alpha"})
        map[name];
    std::vector<std::string> order;
    for (const auto& entry : map)
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "al", "alpha", "beta", "~SFW_ERR_1", "~SFW_USR_001a",
                                               "~SFW_zzz_err", "\xc3\xa9"}));
}

TEST_F(ShapeStoreTest, LookupsFindOneListPerNameAndTarget)
{
    std::vector<Shape>& scene = list("a");
    EXPECT_EQ(&scene, &list("a"));
    EXPECT_NE(&scene, &list("a", 0, 1));
    EXPECT_NE(&scene, &list("a", 1));
    EXPECT_EQ(&list("a", 0, 1), &list("a", 0, 7)) << "any non-zero target is the overlay map";
    // No extra part, and unknown history types: the shared empty list.
    EXPECT_EQ(&list("a", 2), &sharedEmptyShapeList());
    EXPECT_EQ(&list("a", 5), &sharedEmptyShapeList());
    EXPECT_EQ(&list("a", -1), &sharedEmptyShapeList());
}

TEST_F(ShapeStoreTest, WithoutPartsEveryLookupIsTheSharedEmptyList)
{
    displayPartStack().reset(1, 3);
    for (int history : {0, 1, 2})
        EXPECT_EQ(&list("x", history), &sharedEmptyShapeList());
    EXPECT_FALSE(setTemporaryShapeListFunction([](Shape&) {}, "x", 0));
    EXPECT_FALSE(execTemporaryShapeListFunction("x", 0));
    EXPECT_TRUE(names().empty());
    eraseTemporaryShapeListImpl("x", 0, 0);
    clearTemporaryShapeListAllImpl("x");
}

TEST_F(ShapeStoreTest, ClearByNameKeepsTheListAndItsFunction)
{
    for (const char* name : {"Pick", "pick", "pick2"})
        addMarker(list(name));
    addMarker(list("pick", 0, 1));
    addMarker(list("pick", 1));
    int runs = 0;
    ASSERT_TRUE(setTemporaryShapeListFunction([&runs](Shape&) { ++runs; }, "pick", 0));
    list("empty");
    EXPECT_EQ(names(), (std::vector<std::string>{"Pick", "pick", "pick2"})) << "an unfilled list is not named";

    std::vector<Shape>* before = &list("pick");
    clearTemporaryShapeListAllImpl("pick");
    EXPECT_EQ(&list("pick"), before);
    EXPECT_TRUE(list("pick").empty());
    EXPECT_TRUE(list("pick", 0, 1).empty());
    EXPECT_TRUE(list("pick", 1).empty());
    EXPECT_EQ(list("Pick").size(), 1u);
    EXPECT_EQ(list("pick2").size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Pick", "pick2"}));
    EXPECT_TRUE(execTemporaryShapeListFunction("pick", 0)) << "the function stays attached";
}

TEST_F(ShapeStoreTest, EraseOnlyForCurrentAndPrevious)
{
    addMarker(list("e"));
    addMarker(list("e", 1));
    eraseTemporaryShapeListImpl("e", 2, 0);
    eraseTemporaryShapeListImpl("e", 0, 1);
    EXPECT_EQ(list("e").size(), 1u);
    eraseTemporaryShapeListImpl("e", 0, 0);
    EXPECT_TRUE(list("e").empty()) << "a new list after the erase";
    EXPECT_EQ(list("e", 1).size(), 1u);
}

TEST_F(ShapeStoreTest, FunctionsRunOverAttributeTrianglesOnly)
{
    std::vector<Shape>& shapes = list("attr");
    addMarker(shapes);
    const double triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float attributes[3] = {0.1f, 0.5f, 0.9f};
    for (int i = 0; i < 2; ++i) {
        Shape& shape = stagefw::display::addNewShape(shapes);
        shape.setAttributeTriangle();
        shape.addAttributeTriangle(1, triangle, attributes);
    }
    int seen = 0;
    auto colour = [&seen](Shape& shape) {
        ++seen;
        for (auto& record : shape.getTriangleArray())
            record.r = static_cast<unsigned char>(record.attribute * 100);
    };
    EXPECT_FALSE(setTemporaryShapeListFunction(colour, "attr", 2));
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(setTemporaryShapeListFunction(colour, "attr", 0));
    EXPECT_EQ(seen, 2) << "run once at once";
    EXPECT_EQ(shapes[1].getTriangleArray()[2].r, 90);
    EXPECT_TRUE(execTemporaryShapeListFunction("attr", 0));
    EXPECT_EQ(seen, 4);
    EXPECT_FALSE(execTemporaryShapeListFunction("nofunction", 0));
    EXPECT_EQ(displayPartStack().current()->shapeLists.scene.count("nofunction"), 1u);
    EXPECT_FALSE(execTemporaryShapeListFunction("attr", 2));
}

TEST_F(ShapeStoreTest, PersistentListsFollowTheShownPart)
{
    const std::vector<std::string> persistent = {"~SFW_", "~SFW_USR_001x"};
    const std::vector<std::string> staying = {"~SFW", "a~SFW_"};
    for (const auto& name : persistent)
        addMarker(list(name.c_str()));
    for (const auto& name : staying)
        addMarker(list(name.c_str()));
    addMarker(list("~SFW_overlay", 0, 1));

    // New display data: the former current part becomes the previous one.
    displayPartStack().push(new Part);
    carryPersistentShapeLists(true);
    for (const auto& name : persistent) {
        EXPECT_EQ(list(name.c_str()).size(), 1u) << name;
        EXPECT_TRUE(list(name.c_str(), 1).empty()) << name;
    }
    for (const auto& name : staying) {
        EXPECT_TRUE(list(name.c_str()).empty()) << name;
        EXPECT_EQ(list(name.c_str(), 1).size(), 1u) << name;
    }
    EXPECT_EQ(list("~SFW_overlay", 1, 1).size(), 1u) << "overlay lists stay";

    // Undo: back to the previous part, the persistent lists with it.
    carryPersistentShapeLists(false);
    displayPartStack().undo();
    EXPECT_EQ(list("~SFW_").size(), 1u);
}

// Groups: handles, colour-point chunks of 100000, everything else, in name
// and list order, with the visibility and show-all rules.
TEST_F(ShapeStoreTest, GroupsSortShapesAndCutColourPointsIntoChunks)
{
    std::vector<Shape>& b = list("b");
    std::vector<Shape>& a = list("a");
    addMarker(b);                                       // b0: other
    stagefw::display::addNewShape(b).setColorPoint(1, 200001); // b1: three chunks
    addMarker(b);
    b[2].addOption(0x10); // b2: handle
    addMarker(a);
    a[0].setVisible(false); // a0: hidden
    addMarker(a);
    a[1].addOption(0x4); // a1: shown always
    stagefw::display::addNewShape(a).setColorPoint(1, 0); // a2: no points, no records

    ShapeGroups entry;
    buildShapeGroups(entry, displayPartStack().current(), true);
    ASSERT_EQ(entry.groups[0].size(), 1u);
    EXPECT_EQ(entry.groups[0][0].shape(), &b[2]);
    struct Chunk {
        std::uint32_t count, first;
    };
    const Chunk chunks[] = {{100000, 0}, {100000, 100000}, {1, 200000}};
    ASSERT_EQ(entry.groups[1].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entry.groups[1][i].count, chunks[i].count) << i;
        EXPECT_EQ(entry.groups[1][i].first, chunks[i].first) << i;
        EXPECT_EQ(entry.groups[1][i].shape(), &b[1]);
    }
    ASSERT_EQ(entry.groups[2].size(), 2u);
    EXPECT_EQ(entry.groups[2][0].shape(), &a[1]) << "list a before list b";
    EXPECT_EQ(entry.groups[2][1].shape(), &b[0]);

    buildShapeGroups(entry, displayPartStack().current(), false);
    EXPECT_TRUE(entry.groups[0].empty()) << "handles need bit 0x4 too";
    EXPECT_TRUE(entry.groups[1].empty());
    ASSERT_EQ(entry.groups[2].size(), 1u);
    EXPECT_EQ(entry.groups[2][0].shape(), &a[1]);

    buildShapeGroups(entry, nullptr, true);
    for (const auto& group : entry.groups)
        EXPECT_TRUE(group.empty());
}

// Records check their list: shapes removed after the build read as absent,
// and erasing a list moves the generation the drawing rebuilds on.
TEST_F(ShapeStoreTest, RecordsNeverReachPastAChangedList)
{
    std::vector<Shape>& shapes = list("w");
    addMarker(shapes);
    addMarker(shapes);
    ShapeGroups entry;
    buildShapeGroups(entry, displayPartStack().current(), true);
    ASSERT_EQ(entry.groups[2].size(), 2u);
    shapes.pop_back();
    EXPECT_EQ(entry.groups[2][1].shape(), nullptr);
    const auto generation = shapeListGeneration();
    eraseTemporaryShapeListImpl("w", 0, 0);
    EXPECT_NE(shapeListGeneration(), generation);
    const auto afterErase = shapeListGeneration();
    displayPartStack().reset(1, 3);
    EXPECT_NE(shapeListGeneration(), afterErase) << "destroying a part's lists";
}

// A worker fills a list under the display mutex while groups are built and
// the records read (run under ThreadSanitizer in the sanitizer builds).
TEST_F(ShapeStoreTest, WorkerFillingUnderTheMutexWhileGroupsAreBuilt)
{
    std::vector<Shape>& shapes = list("worker");
    addMarker(shapes); // never empty: the worker refills in the same locked step
    std::thread worker([&shapes] {
        for (int i = 0; i < 2000; ++i) {
            std::lock_guard<std::mutex> lock(getDisplayMutex());
            if (shapes.size() > 50)
                shapes.clear();
            addMarker(shapes);
        }
    });
    std::size_t seen = 0;
    for (int i = 0; i < 2000; ++i) {
        buildViewShapeGroups(0, displayPartStack().current(), true);
        std::lock_guard<std::mutex> lock(getDisplayMutex());
        for (const ShapeDrawRecord& record : shapeGroupTable(0).groups[2])
            if (const Shape* shape = record.shape())
                seen += shape->getNumVertex();
    }
    worker.join();
    EXPECT_GT(seen, 0u);
    shapeGroupTable(0) = ShapeGroups{};
}

TEST(ShapeDrawingTables, MarkerSizesStipplesAndSprites)
{
    const float sizes[11] = {0, 3, 16, 16, 16, 16, 7, 16, 8, 32, 10};
    for (int type = 0; type <= 10; ++type)
        EXPECT_EQ(markerPointSize(type), sizes[type]) << type;
    EXPECT_EQ(markerPointSize(11), 0.0f);
    const unsigned short patterns[4] = {0x0000, 0xFFFF, 0x0F0F, 0xEFEF};
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(lineStipplePattern(type), patterns[type]) << type;
    for (int type : {0, 1, 6, 10})
        EXPECT_TRUE(markerSpriteMask(type).empty()) << type;
    // The plus sign: one full row and column through pixel 7.
    const auto plus = markerSpriteMask(2);
    int inside = 0;
    for (int i = 0; i < 256; ++i)
        inside += plus[i] ? 1 : 0;
    EXPECT_EQ(inside, 31);
    EXPECT_EQ(plus[7 * 16 + 0], 255);
    EXPECT_EQ(plus[0 * 16 + 7], 255);
    // The broken frame: border pixels without the two middle ones per side.
    const auto frame = markerSpriteMask(9);
    EXPECT_EQ(frame[0], 255);
    EXPECT_EQ(frame[7], 0);
    EXPECT_EQ(frame[8], 0);
    EXPECT_EQ(frame[5 * 16 + 5], 0);
}

TEST(ShapeDrawingTables, ContourBarBoxes)
{
    struct Case {
        int boxes, labels, height, boxHeight, firstY;
    };
    const Case cases[] = {{3, 0, 400, 120, 20}, {7, 0, 400, 51, 21}, {0, 2, 400, 0, 200}};
    for (const Case& c : cases) {
        Shape bar;
        std::vector<stagefw::display::ConterbarElement> elements;
        for (int i = 0; i < c.boxes; ++i)
            elements.push_back({L"", Color(255, 0, 0, 255), 0});
        for (int i = 0; i < c.labels; ++i)
            elements.push_back({L"1.0", Color(), 1});
        bar.setConterBar(30, 20, 20, 10, elements);
        const ContourBarLayout layout = contourBarLayout(bar, 640, c.height);
        EXPECT_EQ(layout.boxHeight, c.boxHeight) << c.boxes;
        EXPECT_EQ(layout.firstY, c.firstY) << c.boxes;
        EXPECT_EQ(layout.left, 600);
        EXPECT_EQ(layout.right, 630);
    }
}

} // namespace
