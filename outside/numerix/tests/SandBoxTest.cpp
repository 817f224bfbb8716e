#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using Numerix::SandBoxLease;
using Numerix::SandBoxScope;

namespace {

template <typename C>
struct Kind;
template <>
struct Kind<SandBox::DoubleContainer> {
    static bool back(SandBox& b, int t) { return b.checkOutDoubleContainer(t); }
    static void fill(SandBox::DoubleContainer& c) { c.assign(100, 1.0); }
    static std::size_t size(const SandBox::DoubleContainer& c) { return c.size(); }
};
template <>
struct Kind<SandBox::IntContainer> {
    static bool back(SandBox& b, int t) { return b.checkOutIntContainer(t); }
    static void fill(SandBox::IntContainer& c) { c.assign(100, 1); }
    static std::size_t size(const SandBox::IntContainer& c) { return c.size(); }
};
template <>
struct Kind<SandBox::Point3Container> {
    static bool back(SandBox& b, int t) { return b.checkOutPoint3Container(t); }
    static void fill(SandBox::Point3Container& c) { c.assign(100, SandBox::Point3(1, 2, 3)); }
    static std::size_t size(const SandBox::Point3Container& c) { return c.size(); }
};
template <>
struct Kind<SandBox::MatrixContainer> {
    static bool back(SandBox& b, int t) { return b.checkOutMatrixContainer(t); }
    static void fill(SandBox::MatrixContainer& c) { c.resize(10, 10); }
    static std::size_t size(const SandBox::MatrixContainer& c) { return c.empty() ? 0 : 1; }
};

template <typename C>
class SandBoxKinds : public ::testing::Test {};

using ContainerKinds = ::testing::Types<SandBox::DoubleContainer, SandBox::IntContainer, SandBox::Point3Container,
                                        SandBox::MatrixContainer>;
TYPED_TEST_SUITE(SandBoxKinds, ContainerKinds);

} // namespace

TYPED_TEST(SandBoxKinds, LendsEmptyContainersAndTakesEachBackOnce) {
    SandBox box;
    TypeParam* c = nullptr;
    int ticket = -1;
    ASSERT_TRUE(box.request(c, ticket));
    ASSERT_NE(c, nullptr);
    EXPECT_GE(ticket, 0);
    EXPECT_EQ(Kind<TypeParam>::size(*c), 0u);
    Kind<TypeParam>::fill(*c);
    EXPECT_EQ(box.lentCount(), 1u);

    EXPECT_FALSE(Kind<TypeParam>::back(box, ticket + 1000)) << "unknown ticket";
    EXPECT_TRUE(Kind<TypeParam>::back(box, ticket));
    EXPECT_FALSE(Kind<TypeParam>::back(box, ticket)) << "second give-back";
    EXPECT_EQ(box.lentCount(), 0u);

    // The container comes back empty on the next loan.
    TypeParam* again = nullptr;
    int ticket2 = -1;
    ASSERT_TRUE(box.request(again, ticket2));
    EXPECT_EQ(Kind<TypeParam>::size(*again), 0u);
    EXPECT_NE(ticket2, ticket) << "a stale ticket must not name the new loan";
    EXPECT_TRUE(Kind<TypeParam>::back(box, ticket2));
}

TEST(SandBox, GiveBackOfAnotherKindIsRefused) {
    SandBox box;
    std::vector<double>* d = nullptr;
    int t = -1;
    ASSERT_TRUE(box.request(d, t));
    EXPECT_FALSE(box.checkOutIntContainer(t));
    EXPECT_FALSE(box.checkOutPoint3Container(t));
    EXPECT_FALSE(box.checkOutMatrixContainer(t));
    EXPECT_TRUE(box.checkOutDoubleContainer(t));
}

TEST(SandBox, ReusesMemoryOfReturnedContainers) {
    SandBox box;
    std::vector<double>* d = nullptr;
    int t = -1;
    ASSERT_TRUE(box.request(d, t));
    d->resize(1000);
    std::vector<double>* first = d;
    ASSERT_TRUE(box.checkOutDoubleContainer(t));
    ASSERT_TRUE(box.request(d, t));
    EXPECT_EQ(d, first);
    EXPECT_GE(d->capacity(), 1000u);
    EXPECT_TRUE(d->empty());
    box.checkOutDoubleContainer(t);
}

TEST(SandBox, ExhaustedPoolLendsNothing) {
    SandBox box(2);
    std::vector<int>* a = nullptr;
    std::vector<int>* b = nullptr;
    std::vector<int> dummy;
    std::vector<int>* c = &dummy;
    int ta = -1, tb = -1, tc = 5;
    ASSERT_TRUE(box.request(a, ta));
    ASSERT_TRUE(box.request(b, tb));
    EXPECT_FALSE(box.request(c, tc));
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(tc, -1);
    EXPECT_TRUE(box.checkOutIntContainer(ta));
    EXPECT_TRUE(box.request(c, tc));
}

TEST(SandBox, SeveralAtOnceIsAllOrNothing) {
    SandBox box(1);
    SandBox::Point3Container* p = nullptr;
    SandBox::Point3Container* n = nullptr;
    std::vector<double>* d = nullptr;
    int tp = -1, tn = -1, td = -1;
    EXPECT_FALSE(box.request(p, tp, n, tn));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(box.lentCount(), 0u);

    ASSERT_TRUE(box.request(p, tp, d, td));
    EXPECT_NE(p, nullptr);
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(box.checkOutPoint3Container(tp));
    EXPECT_TRUE(box.checkOutDoubleContainer(td));
}

TEST(SandBox, LeaseGivesBackOnScopeExitAndOnException) {
    SandBox box;
    {
        SandBoxLease<SandBox::Point3Container> lease(box);
        ASSERT_TRUE(lease);
        lease->emplace_back(1.0, 2.0, 3.0);
        EXPECT_EQ(box.lentCount(), 1u);
    }
    EXPECT_EQ(box.lentCount(), 0u);
    EXPECT_THROW(
        {
            SandBoxLease<std::vector<double>> a(box);
            SandBoxLease<std::vector<int>> b(box);
            throw std::runtime_error("cancel");
        },
        std::runtime_error);
    EXPECT_EQ(box.lentCount(), 0u);

    SandBoxLease<std::vector<int>> c(box);
    EXPECT_TRUE(c.release());
    EXPECT_FALSE(c);
    EXPECT_TRUE(c.release()) << "nothing held any more";
}

TEST(SandBox, ScopeUsesTheCallersPoolOrMakesOne) {
    SandBox mine;
    SandBoxScope given(&mine);
    EXPECT_EQ(&given.get(), &mine);
    EXPECT_TRUE(given.isCallers());
    SandBoxScope own(nullptr);
    EXPECT_FALSE(own.isCallers());
    SandBoxLease<std::vector<double>> lease(own.get());
    EXPECT_TRUE(lease);
}

TEST(SandBox, ThreadsBorrowConcurrently) {
    SandBox box;
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&box, &failures, t] {
            for (int i = 0; i < 500; ++i) {
                std::vector<double>* d = nullptr;
                SandBox::Point3Container* p = nullptr;
                int td = -1, tp = -1;
                if (!box.request(d, td, p, tp)) {
                    ++failures[t];
                    continue;
                }
                d->push_back(t);
                p->emplace_back(t, t, t);
                if (d->size() != 1 || p->size() != 1) ++failures[t];  // shared by two threads
                if (!box.checkOutDoubleContainer(td) || !box.checkOutPoint3Container(tp)) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    EXPECT_EQ(box.lentCount(), 0u);
}
