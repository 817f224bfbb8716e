// Handlers shared by command classes: the deleting handler that clears the
// message line, the start of a run that shows the processing text, and the
// grid sort by numeric cell value.

#include "FakeWindow.h"

#include "frame/StageBaseCommand1.h"

#include <basekit/ListRootNode.h>
#include <basekit/StringLeaf.h>
#include <glyphport/StageEventMove.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A command that binds the shared handlers, over a grid whose second column
// holds the given texts (rows numbered 1, 2, ...).
class SharedCommand : public StageBaseCommand1 {
public:
    SharedCommand(const std::vector<std::wstring>& values, bool store)
        : StageBaseCommand1(L"Export", L"export.html"), store_(store)
    {
        setName("Export");
        std::uint64_t id = 1;
        for (const std::wstring& value : values) {
            auto* leaf = new StringLeaf(id++, L"");
            leaf->setData(0, std::to_wstring(id - 1));
            leaf->setData(1, value);
            root->add(leaf);
        }
        registerGrid(L"grid1", root);
    }
    void release() override { releaseClearingMessage(); }
    void startProgress() override { startProgressWithMessage(); }
    void sortNodeItem(const std::string& request) override { sortNodeItemNumeric(request, store_); }
    const std::map<std::string, std::string>& storedSorts() const { return gridSortRequests; }
    std::vector<std::uint64_t> order() const
    {
        std::vector<std::uint64_t> ids;
        for (fwBaseNode* row : root->getChildren())
            ids.push_back(row->getID());
        return ids;
    }
    ListRootNode* root = new ListRootNode(0, L"");

protected:
    ~SharedCommand() override { root->deleteInstanse(); }

private:
    bool store_;
};

TEST(SharedHandlersTest, NumericSortOrdersByValueAndKeepsTheRequestAsReceived)
{
    struct Case {
        const char* request;
        std::vector<std::uint64_t> order; // of rows holding 10, 9, 100, x
        bool stored;
        bool sent;
    };
    const Case cases[] = {
        {"#grid1,2,desc", {3, 1, 2, 4}, true, true},
        {"grid1,2,asc", {4, 2, 1, 3}, true, true}, // text that is no number counts as 0
        {"grid1,2,DESC", {4, 2, 1, 3}, true, true}, // only "desc" sorts descending
        {"#grid1,2", {1, 2, 3, 4}, false, false},
        {"#other,2,desc", {1, 2, 3, 4}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        fake::reset();
        auto* command = new SharedCommand({L"10", L"9", L"100", L"x"}, true);
        command->Action("sortNodeItem", c.request, false);
        EXPECT_EQ(command->order(), c.order);
        const auto& stored = command->storedSorts();
        ASSERT_EQ(stored.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(stored.begin()->second, c.request);
        }
        EXPECT_EQ(fake::world().commandParams.empty(), !c.sent);
        command->release();
    }
}

TEST(SharedHandlersTest, UnstoredSortAndColumnsOutsideTheRow)
{
    fake::reset();
    auto* command = new SharedCommand({L"2.5", L"-1", L"1e1"}, false);
    command->Action("sortNodeItem", "#grid1,2,asc", false);
    EXPECT_EQ(command->order(), (std::vector<std::uint64_t>{2, 1, 3}));
    EXPECT_TRUE(command->storedSorts().empty());
    EXPECT_TRUE(command->reapplyGridSort("grid1") == false);

    // A sixth column, or a column that is no number, fails in the cell
    // access and leaves the rows as they were; nothing is sent.
    for (const char* request : {"#grid1,6,desc", "#grid1,x,desc"}) {
        fake::reset();
        try {
            command->Action("sortNodeItem", request, false);
            ADD_FAILURE() << request << " did not fail";
        } catch (const char* error) {
            EXPECT_STREQ(error, "ERROR: INDEX OVERFLOW");
        }
        EXPECT_EQ(command->order(), (std::vector<std::uint64_t>{2, 1, 3}));
        EXPECT_TRUE(fake::world().commandParams.empty());
    }
    command->release();

    // One row is sent unchanged, whatever the column.
    fake::reset();
    command = new SharedCommand({L"7"}, true);
    command->Action("sortNodeItem", "#grid1,6,desc", false);
    EXPECT_EQ(fake::world().commandParams.size(), 1u);
    command->release();
}

TEST(SharedHandlersTest, DeleteClearsTheMessageLineAndStartShowsProcessing)
{
    fake::reset();
    auto* command = new SharedCommand({}, true);
    command->Action("startProgress", "", false);
    ASSERT_FALSE(fake::world().messages.empty());
    EXPECT_EQ(fake::world().messages.front(), "Writing the file ...");
    EXPECT_EQ(fake::world().threadStatus.back(), "START");

    fake::reset();
    command->Action("delete", "", false); // never showed a message before
    ASSERT_EQ(fake::world().messages.size(), 1u);
    EXPECT_EQ(fake::world().messages.front(), "");
}

TEST(SharedHandlersTest, DestroyedMoveEventIsUnregistered)
{
    fake::reset();
    const void* address = nullptr;
    {
        stagefw::display::StageEventMove event(L"HoleFillerAux");
        address = &event;
    }
    const auto& calls = fake::world().listenerCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(std::string("move+"), address));
    EXPECT_EQ(calls[1], std::make_pair(std::string("move-"), address));
}

} // namespace
