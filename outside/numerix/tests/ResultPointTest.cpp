#include <numerix/ResultPointContainerI.h>
#include <numerix/ResultPointI.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ResultPointDeleter {
    void operator()(ResultPointI* r) const { deleteResultPoint(r); }
};
struct ContainerDeleter {
    void operator()(ResultPointContainerI* c) const { deleteResultPointContainer(c); }
};

} // namespace

TEST(ResultPoint, GettersFailUntilAValueIsSet) {
    std::unique_ptr<ResultPointI, ResultPointDeleter> r(createResultPoint());
    ASSERT_NE(r, nullptr);
    double p[3];
    double d = 0;
    int kind = 0, a = 0, b = 0;
    EXPECT_FALSE(r->getPoint(p));
    EXPECT_FALSE(r->readDistance(d));
    EXPECT_FALSE(r->getFoundDistance(d));
    EXPECT_FALSE(r->readParameter(d));
    EXPECT_FALSE(r->getPositionInfo(kind, a, b));
    EXPECT_EQ(r->getStatus(), 0);
}

TEST(ResultPoint, KeepsWhatWasSet) {
    std::unique_ptr<ResultPointI, ResultPointDeleter> r(createResultPoint());
    r->setPoint(Numerix::PointT<double, 3>(1.0, 2.0, 3.0));
    const int ids[] = {11, 12, 13, 14};
    ASSERT_TRUE(r->setInformation(4, 4, ids));
    r->setParameter(0.25);
    r->setStatus(-2);

    Numerix::PointT<double, 3> q;
    ASSERT_TRUE(r->getPoint(q));
    EXPECT_TRUE((q == Numerix::PointT<double, 3>(1.0, 2.0, 3.0)));
    int kind = -1, got[4] = {0, 0, 0, 0};
    ASSERT_TRUE(r->getResult(kind, 2, got));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(got[0], 11);
    EXPECT_EQ(got[1], 12);
    EXPECT_EQ(got[2], 0) << "only the asked ids are written";
    EXPECT_FALSE(r->getResult(kind, 5, got));
    int a = 0, b = 0;
    ASSERT_TRUE(r->getPositionInfo(kind, a, b));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
    double t = 0;
    ASSERT_TRUE(r->getParameter(t));
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(r->getStatus(), -2);

    EXPECT_FALSE(r->setInformation(1, 5, ids)) << "at most four ids";
    EXPECT_EQ(r->getNumberOfIds(), 4);

    r->clear();
    EXPECT_FALSE(r->getPoint(q));
    EXPECT_FALSE(r->getPositionInfo(kind, a, b));
    EXPECT_EQ(r->getStatus(), 0);
}

TEST(ResultPoint, DistanceReadsTheSameWhicheverWayItWasSet) {
    std::unique_ptr<ResultPointI, ResultPointDeleter> r(createResultPoint());
    double d = 0, s = 0;
    r->setSquaredDistance(9.0);
    ASSERT_TRUE(r->readDistance(d));
    ASSERT_TRUE(r->readSquaredDistance(s));
    EXPECT_DOUBLE_EQ(d, 3.0);
    EXPECT_DOUBLE_EQ(s, 9.0);
    r->setDistance(0.5);
    ASSERT_TRUE(r->getHitDistance(d));
    ASSERT_TRUE(r->readSquaredDistance(s));
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_DOUBLE_EQ(s, 0.25);
}

TEST(ResultPointContainer, EntriesGrowWithTheIndexWritten) {
    std::unique_ptr<ResultPointContainerI, ContainerDeleter> c(createResultPointContainer());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCount(), 0);
    const double p[3] = {1.0, 2.0, 0.0};
    ASSERT_TRUE(c->setPoint(2, p));
    EXPECT_EQ(c->getCount(), 3);
    const int ids[] = {4, 5};
    ASSERT_TRUE(c->setInformation(2, 1, 2, ids));
    ASSERT_TRUE(c->setParameter(2, 0.75));

    double q[3];
    ASSERT_TRUE(c->getPoint(2, q));
    EXPECT_EQ(q[1], 2.0);
    int kind = 0, count = 0, got[4];
    ASSERT_TRUE(c->getInformation(2, kind, count, got));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(got[1], 5);
    EXPECT_EQ(got[2], -1);
    double t = 0;
    ASSERT_TRUE(c->getParameter(2, t));
    EXPECT_EQ(t, 0.75);

    EXPECT_FALSE(c->getPoint(0, q)) << "entry made by growth, nothing set";
    EXPECT_FALSE(c->getPoint(3, q));
    EXPECT_FALSE(c->setPoint(-1, p));
    EXPECT_FALSE(c->setInformation(0, 1, 9, ids));
    c->clear();
    EXPECT_EQ(c->getCount(), 0);
}
