#include <basekit/InnrNode.h>
#include <basekit/Leaf.h>
#include <basekit/ListRootNode.h>
#include <basekit/RootNode.h>
#include <basekit/StringLeaf.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// InnrNode and Leaf leave getData to the classes built on them.
class TestInner : public InnrNode {
public:
    using InnrNode::InnrNode;
    const std::wstring& getData(int) override { return data; }
    std::wstring data;
};

// Counts destructions, so ownership can be checked.
class CountedLeaf : public Leaf {
public:
    CountedLeaf(std::uint64_t id, int* destroyed) : Leaf(id, L"leaf" + std::to_wstring(id)), destroyed_(destroyed) {}
    ~CountedLeaf() override { ++*destroyed_; }
    const std::wstring& getData(int) override { return name_; }

private:
    int* destroyed_;
    std::wstring name_;
};

TEST(NodeTreeTest, EachClassReportsItsTypeAndDefaults)
{
    int destroyed = 0;
    TestInner inner;
    RootNode root;
    ListRootNode list;
    StringLeaf text;
    CountedLeaf leaf(1, &destroyed);
    EXPECT_EQ(inner.getNodeType(), NodeTypeInner);
    EXPECT_EQ(root.getNodeType(), NodeTypeRoot);
    EXPECT_EQ(list.getNodeType(), NodeTypeListRoot);
    EXPECT_EQ(leaf.getNodeType(), NodeTypeLeaf);
    EXPECT_EQ(text.getNodeType(), NodeTypeStringLeaf);
    EXPECT_EQ(root.getParentID(), ~std::uint64_t(0));
    EXPECT_EQ(root.getStatus(), 999);
    EXPECT_EQ(root.getID(), 0u);
    EXPECT_FALSE(root.getSelectState());
    EXPECT_FALSE(root.isOpened());

    const StringLeaf named(42, L"name");
    StringLeaf copy(named);
    EXPECT_EQ(copy.getID(), 42u);
    EXPECT_EQ(copy.getName(), L"name");
    EXPECT_EQ(copy.getNodeType(), NodeTypeStringLeaf);
}

TEST(NodeTreeTest, PlainAccessAndToggling)
{
    StringLeaf leaf;
    leaf.setID(5);
    leaf.setName(L"n");
    leaf.setParentID(9);
    leaf.setStatus(-3);
    EXPECT_EQ(leaf.getID(), 5u);
    EXPECT_EQ(leaf.getName(), L"n");
    EXPECT_EQ(leaf.getParentID(), 9u);
    EXPECT_EQ(leaf.getStatus(), -3);
    EXPECT_TRUE(leaf.toggleSelectState());
    EXPECT_FALSE(leaf.toggleSelectState());
    leaf.setSelectState(true);
    EXPECT_TRUE(leaf.getSelectState());

    TestInner inner;
    EXPECT_TRUE(inner.open());
    EXPECT_TRUE(inner.isOpened());
    EXPECT_FALSE(inner.close());
    EXPECT_FALSE(inner.isOpened());
}

TEST(NodeTreeTest, ChildrenAreOwnedUntilRemoved)
{
    int destroyed = 0;
    CountedLeaf* removed = nullptr;
    {
        TestInner inner(7, L"inner");
        for (std::uint64_t id : {1, 2, 2, 3})
            inner.add(new CountedLeaf(id, &destroyed));
        EXPECT_EQ(inner.getChildren().front()->getParentID(), 7u);

        fwBaseNode* firstTwo = inner.getChildren()[1];
        EXPECT_EQ(inner.remove(2), 0);
        EXPECT_EQ(inner.remove(99), -1);
        ASSERT_EQ(inner.getChildren().size(), 3u);
        EXPECT_EQ(inner.getChildren()[1]->getID(), 2u); // the second child with id 2 stayed
        removed = static_cast<CountedLeaf*>(firstTwo);
        EXPECT_EQ(destroyed, 0);

        inner.clear();
        EXPECT_EQ(destroyed, 3);
        EXPECT_TRUE(inner.getChildren().empty());
        inner.add(new CountedLeaf(4, &destroyed));
    }
    EXPECT_EQ(destroyed, 4); // the destructor destroyed the last child
    removed->deleteInstanse();
    EXPECT_EQ(destroyed, 5);
}

TEST(NodeTreeTest, CopiesNeverShareChildren)
{
    int destroyed = 0;
    {
        TestInner inner(1, L"a");
        inner.add(new CountedLeaf(10, &destroyed));
        inner.open();
        TestInner copy(inner);
        EXPECT_EQ(copy.getID(), 1u);
        EXPECT_TRUE(copy.isOpened());
        EXPECT_TRUE(copy.getChildren().empty());
        TestInner other(2, L"b");
        other.add(new CountedLeaf(20, &destroyed));
        other = inner;
        EXPECT_EQ(other.getID(), 1u);
        ASSERT_EQ(other.getChildren().size(), 1u);
        EXPECT_EQ(other.getChildren()[0]->getID(), 20u);
    }
    EXPECT_EQ(destroyed, 2);
}

struct NavigationCase {
    std::vector<std::uint64_t> children;
    std::uint64_t id;
    bool wrap;
    long long previous; // id of the result, -1 for null
    long long next;
};

void PrintTo(const NavigationCase& c, std::ostream* os)
{
    *os << c.children.size() << " children, id " << c.id << (c.wrap ? " wrapping" : "");
}

class NodeNavigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NodeNavigation, PreviousAndNextLeaf)
{
    const NavigationCase& c = GetParam();
    RootNode root;
    for (std::uint64_t id : c.children)
        root.add(new StringLeaf(id, L""));
    const auto idOf = [](fwBaseNode* node) { return node ? static_cast<long long>(node->getID()) : -1LL; };
    EXPECT_EQ(idOf(root.getPreviousLeaf(c.id, c.wrap)), c.previous);
    EXPECT_EQ(idOf(root.getNextLeaf(c.id, c.wrap)), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeNavigation,
    ::testing::Values(NavigationCase{{1, 2, 3}, 2, false, 1, 3}, NavigationCase{{1, 2, 3}, 1, true, -1, 2},
                      NavigationCase{{1, 2, 3}, 3, true, 2, 1}, NavigationCase{{1, 2, 3}, 3, false, 2, -1},
                      NavigationCase{{1, 2, 3}, 9, true, 3, 1}, NavigationCase{{1, 2, 3}, 9, false, -1, -1},
                      NavigationCase{{5}, 5, true, -1, 5}, NavigationCase{{}, 1, true, -1, -1},
                      // A later match replaces an earlier one for next, not for previous.
                      NavigationCase{{4, 6, 4, 8}, 4, false, -1, 8}));

TEST(NodeTreeTest, LeafLookup)
{
    RootNode root;
    EXPECT_EQ(root.getFirstLeaf(), nullptr);
    for (std::uint64_t id : {3, 4, 4})
        root.add(new StringLeaf(id, L""));
    std::uint64_t index = 99;
    EXPECT_EQ(root.getLeaf(4, index), root.getChildren()[1]);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(root.getLeaf(5, index), nullptr);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(root.getLeaf(3), root.getFirstLeaf());
}

TEST(NodeTreeTest, RootTitles)
{
    ListRootNode root;
    EXPECT_EQ(root.setTitle(L"a", 0), 0);
    EXPECT_EQ(root.setTitle(L"b", 2), -1);
    EXPECT_EQ(root.setTitle(L"b", -1), -1);
    EXPECT_EQ(root.setTitle(L"b", 1), 0);
    EXPECT_EQ(root.setTitle(L"A", 0), 0);
    EXPECT_EQ(root.getTitleCount(), 2);
    EXPECT_EQ(root.getTitle(0), L"A");
    EXPECT_EQ(root.getData(1), L"b");
    EXPECT_EQ(root.getTitle(5), L"");
    EXPECT_EQ(root.getTitle(-1), L"");
    root.setLastSelectedId(L"17");
    EXPECT_EQ(root.getLastSelectedId(), L"17");
}

TEST(NodeTreeTest, StringLeafTexts)
{
    StringLeaf leaf;
    for (int i = 0; i < 5; ++i)
        leaf.setData(i, std::to_wstring(i));
    EXPECT_EQ(leaf.getData(4), L"4");
    for (int bad : {5, -1, 1 << 30}) {
        try {
            leaf.getData(bad);
            ADD_FAILURE() << bad;
        } catch (const char* text) {
            EXPECT_STREQ(text, "ERROR: INDEX OVERFLOW");
        }
        EXPECT_THROW(leaf.setData(bad, L"x"), const char*);
    }
}

} // namespace
