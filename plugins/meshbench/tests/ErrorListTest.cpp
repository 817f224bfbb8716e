// The error list: its node classes, the hand-over of categories, stepping,
// the grid answers and "LOAD_MODEL".

#include "FakeWindow.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "errorlist/MyListRootNode.h"
#include "errorlist/ViewingLeaf.h"
#include "errorlist/cmdoErrorList.h"
#include "frame/PluginContext.h"

#include <basekit/RootNode.h>
#include <glyphport/ShapeList.h>

#include <gtest/gtest.h>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

TEST(ResultNodesTest, ColumnsOfCategoryAndItem)
{
    auto* root = new MyListRootNode();
    EXPECT_EQ(root->getData(3), L"0");
    EXPECT_EQ(root->getData(4), L"999");
    root->setData(3, L"7");
    for (int i = 0; i < 3; ++i)
        root->add(new ViewingLeaf());
    EXPECT_EQ(root->getData(3), L"3");
    root->deleteInstanse();

    ViewingLeaf leaf;
    EXPECT_EQ(leaf.getData(1), L"{0.000000,0.000000,0.000000}");
    EXPECT_EQ(leaf.getData(4), L"0.000000");
    leaf.setID(42);
    leaf.setCenter(1.5, -2, 0);
    leaf.setViewFactor(0.2f);
    EXPECT_EQ(leaf.getData(0), L"42");
    EXPECT_EQ(leaf.getData(1), L"{1.500000,-2.000000,0.000000}");
    EXPECT_EQ(leaf.getData(4), L"0.200000");
    EXPECT_EQ(leaf.getData(5), L"");
}

MyListRootNode* makeCategory(std::uint64_t id, const std::wstring& list, const std::wstring& label, int items,
                             std::uint64_t firstItem)
{
    auto* root = new MyListRootNode();
    root->setID(id);
    root->setData(0, std::to_wstring(id));
    root->setData(1, list);
    root->setData(2, label);
    for (int i = 0; i < items; ++i) {
        auto* leaf = new ViewingLeaf();
        leaf->setID(firstItem + static_cast<std::uint64_t>(i));
        root->add(leaf);
    }
    return root;
}

class ErrorListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 1, 1)).string()));
        list_ = static_cast<cmdoErrorList*>(static_cast<StageBaseCommand1*>(createCommandObject("ErrorList")));
        ASSERT_NE(list_, nullptr);
        list_->setName("!ErrorList");
    }
    void TearDown() override { list_->release(); }

    void handOver()
    {
        // Two senders: folds with two items, holes with one, an empty kind.
        postErrorListData({{L"Folds", makeCategory(5, L"Folds", L"Sharp folds", 2, 1000000)},
                           {L"Empty", makeCategory(9, L"Empty", L"Nothing", 0, 0)}});
        postErrorListData({{L"Holes", makeCategory(3, L"Holes", L"Holes", 1, 1000010)}});
        list_->Action("updateParam", "ASSIGN_LISTDATA", false);
    }

    cmdoErrorList* list_ = nullptr;
};

TEST_F(ErrorListTest, HandedOverCategoriesAreNumberedCheckedAndSteppedThrough)
{
    handOver();
    std::vector<fwBaseNode*>& rows = list_->tree().getChildren();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->getData(2), L"Holes"); // sorted by the senders' ids, then numbered
    EXPECT_EQ(rows[0]->getData(0), L"1");
    EXPECT_EQ(rows[2]->getData(2), L"Nothing");
    EXPECT_TRUE(rows[0]->getSelectState());
    EXPECT_FALSE(rows[2]->getSelectState());
    EXPECT_EQ(fake::world().controls["targetId"], "1-1");

    list_->Action("updateParam", "GET_NEXT_ID", false);
    EXPECT_EQ(list_->currentItemId(), 1000000); // after the first item: the next category's first
    list_->Action("updateParam", "GET_NEXT_ID", false);
    EXPECT_EQ(list_->currentItemId(), 1000001);
    list_->Action("updateParam", "GET_NEXT_ID", false);
    EXPECT_EQ(list_->currentItemId(), 1000001); // no wrap-around
    list_->Action("updateParam", "GET_PREV_ID", false);
    EXPECT_EQ(list_->currentItemId(), 1000000);
    list_->Action("updateParam", "SET_CURRENT_ID,2-3", false);
    EXPECT_EQ(list_->currentItemId(), 1000000);
    EXPECT_EQ(fake::lastMessage(), "!The item has no shape to show.");
    list_->Action("updateParam", "SET_CURRENT_ID,x", false);
    EXPECT_EQ(fake::lastMessage(), "!The item number is not valid.");
}

TEST_F(ErrorListTest, SameLabelReplacesTheCategory)
{
    handOver();
    postErrorListData({{L"Holes2", makeCategory(1, L"Holes2", L"Holes", 4, 1000020)}});
    list_->Action("updateParam", "ASSIGN_LISTDATA", false);
    std::vector<fwBaseNode*>& rows = list_->tree().getChildren();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->getData(1), L"Holes2");
    EXPECT_EQ(rows[0]->getData(3), L"4");
}

TEST_F(ErrorListTest, LoadModelForgetsEverythingAndResetsShapeIds)
{
    handOver();
    nextShapeId = 1000123;
    list_->Action("updateParam", "LOAD_MODEL", false);
    EXPECT_TRUE(list_->tree().getChildren().empty());
    EXPECT_EQ(nextShapeId, meshbench::kFirstShapeId);
    const std::wstring& answer = fake::world().commandParams.back().second;
    EXPECT_EQ(answer, L"grid1-grid_responder;{\"data\":[],\"select\":\"TRUE\",\"deselect\":\"FLSE\",\"total\":\"0\","
                      L"\"type\":\"0\"}");
}

TEST_F(ErrorListTest, ShapesHandedOverAreShownAndHiddenWithTheirCategory)
{
    {
        auto& sender = fake::world().shapeLists["Folds"];
        stagefw::display::addNewShape(sender).setMarker(3, stagefw::display::Color(255, 0, 0, 255), 0.0, 0.0, 0.0);
        sender.back().setID(1000000);
    }
    postErrorShapeList({"Folds"});
    EXPECT_TRUE(fake::world().shapeLists["Folds"].empty());
    EXPECT_EQ(fake::world().shapeLists["~SFW_ERR_Folds"].size(), 1u);
    handOver();
    list_->Action("updateParam", "SET_CURRENT_ID,2-1", false);
    EXPECT_EQ(list_->currentItemId(), 1000000);
    EXPECT_EQ(fake::world().shapeLists["~SFW_zzz_ErrorList-EchoTest"].size(), 1u);

    list_->Action("uncheckNodeItem", "#grid1,false,0,0,0,2", false);
    EXPECT_TRUE(fake::world().shapeLists["~SFW_ERR_Folds"].empty());
    list_->Action("checkNodeItem", "#grid1,false,0,0,0,2", false);
    EXPECT_EQ(fake::world().shapeLists["~SFW_ERR_Folds"].size(), 1u);
}

TEST_F(ErrorListTest, GridRowsCarryColumnsStatusAndSelection)
{
    handOver();
    list_->sendGridData(L"grid1", L"ErrorList.html", 0, 30);
    const std::wstring& answer = fake::world().commandParams.back().second;
    EXPECT_NE(answer.find(L"{\"id\":\"1\",\"errorName\":\"Holes\",\"errorLabel\":\"Holes\",\"errorCount\":\"1\","
                          L"\"status\" : \"1\"}"),
              std::wstring::npos)
        << std::string(answer.begin(), answer.end());
    EXPECT_NE(answer.find(L"\"select\":\"TRUE,1,2\""), std::wstring::npos);
    EXPECT_NE(answer.find(L"\"deselect\":\"FLSE,3\""), std::wstring::npos);
    EXPECT_NE(answer.find(L"\"total\":\"3\""), std::wstring::npos);

    list_->sendGridData(L"grid1", L"ErrorList.html", 5, 30); // a window past the last row
    EXPECT_NE(fake::world().commandParams.back().second.find(L"\"data\":[],"), std::wstring::npos);
    EXPECT_EQ(list_->sendGridData(L"nogrid", L"ErrorList.html", 0, 30), -1);
}

} // namespace
