#include <flexora/DerivativeConstraintStorage.h>
#include <flexora/SurfaceDerivativeConstraintStorage.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogLines.h"

using namespace Flexora;
using FlexoraTest::logLines;
using Point3 = Numerix::PointT<double, 3>;

namespace {

DerivativeCurveInfoS curveInfo(double base)
{
    DerivativeCurveInfoS c;
    c.point = {base, base + 1, base + 2};
    c.tangent = {base + 10, base + 11, base + 12};
    c.secondDerivative = {base + 20, base + 21, base + 22};
    return c;
}

DerivativeSurfaceInfoS surfaceInfo(double base)
{
    DerivativeSurfaceInfoS s;
    s.point = {base, base + 1, base + 2};
    s.uVector = {base + 10, 0, 0};
    s.vVector = {0, base + 20, 0};
    for (int i = 0; i < 3; ++i) s.secondOrder[i] = {base + 30 + i, 0, 1};
    return s;
}

const std::vector<std::wstring> kEmptyDerivativeDump = {
    L"--- begin DerivativeConstraintStorage log ---", L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    L"<constraint_body>", L"</constraint_body>", L"--- end DerivativeConstraintStorage log ---"};

class FlexoraDerivativeStorage : public ::testing::Test {
protected:
    std::unique_ptr<DerivativeConstraintStorageI> storage{DerivativeConstraintStorage::create()};
};

} // namespace

TEST_F(FlexoraDerivativeStorage, EmptyStorage)
{
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->getNumberOfConstraints(), 0);
    EXPECT_EQ(storage->countConstraints(0), 0);
    std::vector<int> ids = {7};
    storage->getConstraintIds(0, 0, ids);
    EXPECT_TRUE(ids.empty());
    Numerix::AABBT<double, 3> box({1, 1, 1}, {2, 2, 2});
    storage->getSourceBoundaryBox(box);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box.getMin()[i], 0.0);
        EXPECT_EQ(box.getMax()[i], 0.0);
    }
    EXPECT_EQ(logLines(*storage), kEmptyDerivativeDump);
}

TEST_F(FlexoraDerivativeStorage, AddAndReadBackEveryType)
{
    int id = -1;
    storage->addPointConstraint({1, 2, 3}, {4, 5, 6}, &id);
    EXPECT_EQ(id, 0);
    ASSERT_TRUE(storage->addCurveConstraint(1, curveInfo(100), curveInfo(200), &id));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(storage->addSurfaceConstraint(2, surfaceInfo(300), surfaceInfo(400), &id));
    EXPECT_EQ(id, 2);
    ASSERT_TRUE(storage->addCurveConstraint(2, curveInfo(500), curveInfo(600), nullptr));
    EXPECT_EQ(storage->getNumberOfConstraints(), 4);

    int type = -1;
    const int expectedTypes[] = {eDerivativePoint, eDerivativeCurve, eDerivativeSurface, eDerivativeCurve};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(storage->getConstraintType(i, &type));
        EXPECT_EQ(type, expectedTypes[i]) << i;
    }

    // A curve constraint of order 1 fills point and tangent, leaves the second derivative.
    DerivativeCurveInfoS s, t;
    s.secondDerivative = {-1, -1, -1};
    int order = -1;
    ASSERT_TRUE(storage->getCurveConstraint(1, &order, &s, &t));
    EXPECT_EQ(order, 1);
    EXPECT_EQ(s.point, curveInfo(100).point);
    EXPECT_EQ(s.tangent, curveInfo(100).tangent);
    EXPECT_EQ(s.secondDerivative, Point3(-1, -1, -1));
    EXPECT_EQ(t.tangent, curveInfo(200).tangent);

    ASSERT_TRUE(storage->getCurveConstraint(3, &order, &s, &t));
    EXPECT_EQ(order, 2);
    EXPECT_EQ(s.secondDerivative, curveInfo(500).secondDerivative);
    EXPECT_EQ(t.secondDerivative, curveInfo(600).secondDerivative);

    DerivativeSurfaceInfoS ss, ts;
    ASSERT_TRUE(storage->getSurfaceConstraint(2, &order, &ss, &ts));
    EXPECT_EQ(order, 2);
    EXPECT_EQ(ss.point, surfaceInfo(300).point);
    EXPECT_EQ(ss.vVector, surfaceInfo(300).vVector);
    EXPECT_EQ(ts.secondOrder[2], surfaceInfo(400).secondOrder[2]);

    // Points of any type.
    Point3 a, b;
    ASSERT_TRUE(storage->getPointConstraint(0, &a, &b));
    EXPECT_EQ(a, Point3(1, 2, 3));
    EXPECT_EQ(b, Point3(4, 5, 6));
    ASSERT_TRUE(storage->getPointConstraint(2, &a, &b));
    EXPECT_EQ(a, surfaceInfo(300).point);
    EXPECT_EQ(b, surfaceInfo(400).point);

    // Wrong type for the typed getters.
    EXPECT_FALSE(storage->getCurveConstraint(0, &order, &s, &t));
    EXPECT_FALSE(storage->getCurveConstraint(2, &order, &s, &t));
    EXPECT_FALSE(storage->getSurfaceConstraint(1, &order, &ss, &ts));

    Numerix::AABBT<double, 3> box;
    storage->getSourceBoundaryBox(box);
    EXPECT_EQ(box.getMin(), Point3(1, 2, 3));
    EXPECT_EQ(box.getMax(), Point3(500, 501, 502));
}

TEST_F(FlexoraDerivativeStorage, RefusedOrderWritesIdAndAddsNothing)
{
    storage->addPointConstraint({0, 0, 0}, {1, 1, 1}, nullptr);
    for (int order : {-1, 3}) {
        int id = -5;
        EXPECT_FALSE(storage->addCurveConstraint(order, curveInfo(1), curveInfo(2), &id));
        EXPECT_EQ(id, 1);
        id = -5;
        EXPECT_FALSE(storage->addSurfaceConstraint(order, surfaceInfo(1), surfaceInfo(2), &id));
        EXPECT_EQ(id, 1);
    }
    EXPECT_EQ(storage->getNumberOfConstraints(), 1);
    int id = -1;
    ASSERT_TRUE(storage->addCurveConstraint(0, curveInfo(1), curveInfo(2), &id));
    EXPECT_EQ(id, 1);
}

TEST_F(FlexoraDerivativeStorage, BadIdsAndNullOutputsGiveFalse)
{
    storage->addPointConstraint({0, 0, 0}, {1, 1, 1}, nullptr);
    int value = 42;
    Point3 a(7, 7, 7), b(7, 7, 7);
    DerivativeCurveInfoS c;
    DerivativeSurfaceInfoS s;
    for (int id : {-1, 1, 1000}) {
        EXPECT_FALSE(storage->getConstraintType(id, &value)) << id;
        EXPECT_FALSE(storage->getCurveConstraint(id, &value, &c, &c)) << id;
        EXPECT_FALSE(storage->getSurfaceConstraint(id, &value, &s, &s)) << id;
        EXPECT_FALSE(storage->getPointConstraint(id, &a, &b)) << id;
        EXPECT_FALSE(storage->getConstraintVector(id, &a)) << id;
        EXPECT_FALSE(storage->setConstraintVector(id, {1, 0, 0})) << id;
    }
    EXPECT_EQ(value, 42);
    EXPECT_EQ(a, Point3(7, 7, 7));
    EXPECT_FALSE(storage->getPointConstraint(0, nullptr, &b));
    EXPECT_FALSE(storage->getConstraintType(0, nullptr));
}

TEST_F(FlexoraDerivativeStorage, ConstraintIdsByOrderAndType)
{
    storage->addPointConstraint({0, 0, 0}, {0, 0, 0}, nullptr);                  // 0
    storage->addSurfaceConstraint(0, surfaceInfo(1), surfaceInfo(1), nullptr);   // 1
    storage->addSurfaceConstraint(1, surfaceInfo(1), surfaceInfo(1), nullptr);   // 2
    storage->addCurveConstraint(1, curveInfo(1), curveInfo(1), nullptr);         // 3
    storage->addSurfaceConstraint(2, surfaceInfo(1), surfaceInfo(1), nullptr);   // 4
    storage->addCurveConstraint(2, curveInfo(1), curveInfo(1), nullptr);         // 5

    struct Case {
        int minimum;
        int type;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0, eDerivativeSurface, {0, 1, 2, 3, 4, 5}},
        {-1, eDerivativeCurve, {0, 1, 2, 3, 4, 5}},
        {1, eDerivativeSurface, {2, 4}},
        {1, eDerivativeCurve, {3, 5}},
        {1, eDerivativePoint, {}},
        {2, eDerivativeSurface, {4}},
        {3, eDerivativeCurve, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids = {99};
        storage->getConstraintIds(c.minimum, c.type, ids);
        EXPECT_EQ(ids, c.ids) << "minimum " << c.minimum << " type " << c.type;
    }
    EXPECT_EQ(storage->countConstraints(0), 6);
    EXPECT_EQ(storage->countConstraints(1), 4);
    EXPECT_EQ(storage->countConstraints(2), 2);
    EXPECT_EQ(storage->countConstraints(3), 0);
}

TEST_F(FlexoraDerivativeStorage, ConstraintVectorAndAttributesAcrossClear)
{
    storage->addPointConstraint({0, 0, 0}, {0, 0, 0}, nullptr);
    storage->addPointConstraint({1, 0, 0}, {1, 0, 0}, nullptr);
    Point3 v;
    EXPECT_FALSE(storage->getConstraintVector(1, &v));
    ASSERT_TRUE(storage->setConstraintVector(1, {0, 0, 1}));
    ASSERT_TRUE(storage->setConstraintVector(1, {0, 2, 0})); // overwrites
    ASSERT_TRUE(storage->getConstraintVector(1, &v));
    EXPECT_EQ(v, Point3(0, 2, 0));
    EXPECT_FALSE(storage->getConstraintVector(0, &v));

    storage->setAttribute(L"key", L"first");
    storage->setAttribute(L"key", L"second");
    std::wstring value;
    ASSERT_TRUE(storage->getAttribute(L"key", value));
    EXPECT_EQ(value, L"first");
    EXPECT_FALSE(storage->getAttribute(L"other", value));

    storage->clear();
    EXPECT_EQ(storage->getNumberOfConstraints(), 0);
    ASSERT_TRUE(storage->getAttribute(L"key", value));
    EXPECT_EQ(value, L"first");
    int id = -1;
    storage->addPointConstraint({5, 5, 5}, {6, 6, 6}, &id);
    storage->addPointConstraint({5, 5, 5}, {6, 6, 6}, &id);
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(storage->getConstraintVector(1, &v));
    ASSERT_TRUE(storage->setConstraintVector(1, {1, 1, 1}));
    ASSERT_TRUE(storage->getConstraintVector(1, &v));
    EXPECT_EQ(v, Point3(1, 1, 1));
}

TEST_F(FlexoraDerivativeStorage, DumpByOrderAndType)
{
    storage->addPointConstraint({1, 2, 3}, {4, 5, 6}, nullptr);
    DerivativeSurfaceInfoS s = surfaceInfo(0), t = surfaceInfo(1);
    storage->addSurfaceConstraint(1, s, t, nullptr);
    storage->addCurveConstraint(1, curveInfo(0), curveInfo(0.5), nullptr);
    storage->addSurfaceConstraint(2, s, t, nullptr);   // counted, not dumped
    storage->addCurveConstraint(0, curveInfo(7), curveInfo(8), nullptr);
    EXPECT_EQ(storage->countConstraints(2), 1);

    const std::vector<std::wstring> expected = {
        L"--- begin DerivativeConstraintStorage log ---",
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        L"<constraint_body>",
        L"\t<constraint type=\"displace\">",
        L"\t\t<before>",
        L"\t\t\t<point x=\"1.0000\" y=\"2.0000\" z=\"3.0000\"/>",
        L"\t\t</before>",
        L"\t\t<after>",
        L"\t\t\t<point x=\"4.0000\" y=\"5.0000\" z=\"6.0000\"/>",
        L"\t\t</after>",
        L"\t</constraint>",
        L"\t<constraint type=\"derivative_surface\">",
        L"\t\t<before>",
        L"\t\t\t<point x=\"0.0000\" y=\"1.0000\" z=\"2.0000\"/>",
        L"\t\t\t<u_vector x=\"10.0000\" y=\"0.0000\" z=\"0.0000\"/>",
        L"\t\t\t<v_vector x=\"0.0000\" y=\"20.0000\" z=\"0.0000\"/>",
        L"\t\t</before>",
        L"\t\t<after>",
        L"\t\t\t<point x=\"1.0000\" y=\"2.0000\" z=\"3.0000\"/>",
        L"\t\t\t<u_vector x=\"11.0000\" y=\"0.0000\" z=\"0.0000\"/>",
        L"\t\t\t<v_vector x=\"0.0000\" y=\"21.0000\" z=\"0.0000\"/>",
        L"\t\t</after>",
        L"\t</constraint>",
        L"\t<constraint type=\"derivative_curve\">",
        L"\t\t<before>",
        L"\t\t\t<point x=\"0.0000\" y=\"1.0000\" z=\"2.0000\"/>",
        L"\t\t\t<t_vector x=\"10.0000\" y=\"11.0000\" z=\"12.0000\"/>",
        L"\t\t</before>",
        L"\t\t<after>",
        L"\t\t\t<point x=\"0.5000\" y=\"1.5000\" z=\"2.5000\"/>",
        L"\t\t\t<t_vector x=\"10.5000\" y=\"11.5000\" z=\"12.5000\"/>",
        L"\t\t</after>",
        L"\t</constraint>",
        L"\t<constraint type=\"displace\">",
        L"\t\t<before>",
        L"\t\t\t<point x=\"7.0000\" y=\"8.0000\" z=\"9.0000\"/>",
        L"\t\t</before>",
        L"\t\t<after>",
        L"\t\t\t<point x=\"8.0000\" y=\"9.0000\" z=\"10.0000\"/>",
        L"\t\t</after>",
        L"\t</constraint>",
        L"</constraint_body>",
        L"--- end DerivativeConstraintStorage log ---",
    };
    EXPECT_EQ(logLines(*storage), expected);

    storage->clear();
    EXPECT_EQ(logLines(*storage), kEmptyDerivativeDump);
}

// ---------------------------------------------------------------------------

namespace {

class FlexoraSurfaceStorage : public ::testing::Test {
protected:
    std::unique_ptr<SurfaceDerivativeConstraintStorageI> storage = SurfaceDerivativeConstraintStorage::create();
};

} // namespace

TEST_F(FlexoraSurfaceStorage, EmptyStorage)
{
    ASSERT_TRUE(storage);
    ASSERT_TRUE(SurfaceDerivativeConstraintStorage::createOrThrow());
    EXPECT_EQ(storage->getNumberOfConstraints(), 0);
    Numerix::AABBT<double, 3> box({1, 1, 1}, {2, 2, 2});
    storage->getBoundaryBox(box);
    EXPECT_EQ(box.getMin(), Point3());
    EXPECT_EQ(box.getMax(), Point3());
    const std::vector<std::wstring> expected = {
        L"--- begin SurfaceDerivativeConstraintStorage log ---", L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        L"<constraint_body>", L"</constraint_body>", L"--- end SurfaceDerivativeConstraintStorage log ---"};
    EXPECT_EQ(logLines(*storage), expected);
}

TEST_F(FlexoraSurfaceStorage, AddAndReadBackByOrder)
{
    const double direction[2] = {0.6, 0.8};
    const Point3 values[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int order = 0; order <= 2; ++order) {
        const double parameter[2] = {0.1 * order, 1.0 + order};
        int id = -1;
        ASSERT_TRUE(storage->addConstraint(order, parameter, direction, values, &id));
        EXPECT_EQ(id, order);
    }
    const double g1[6] = {10, 11, 12, 13, 14, 15};
    const double parameter[2] = {5, 6};
    int id = -1;
    ASSERT_TRUE(storage->addG1Constraint(parameter, direction, g1, &id));
    EXPECT_EQ(id, 3);

    const int expectedOrders[] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        int order = -9;
        double p[2] = {}, d[2] = {};
        Point3 out[3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
        ASSERT_TRUE(storage->getConstraint(i, &order, p, d, out));
        EXPECT_EQ(order, expectedOrders[i]);
        EXPECT_EQ(d[0], 0.6);
        EXPECT_EQ(d[1], 0.8);
        double q[2] = {};
        ASSERT_TRUE(storage->getParameter(i, q));
        EXPECT_EQ(q[0], p[0]);
        EXPECT_EQ(q[1], p[1]);
        for (int k = 0; k < 3; ++k) {
            if (k > order) {
                EXPECT_EQ(out[k], Point3(-1, -1, -1)) << i << " " << k; // untouched
            } else if (i == 3) {
                EXPECT_EQ(out[k], Point3(g1 + 3 * k)) << k;
            } else {
                EXPECT_EQ(out[k], values[k]) << i << " " << k;
            }
        }
    }

    double p[2], d[2], v[6];
    ASSERT_TRUE(storage->getG1Constraint(2, p, d, v));
    EXPECT_EQ(Point3(v + 3), values[1]);
    EXPECT_FALSE(storage->getG1Constraint(0, p, d, v));

    EXPECT_EQ(storage->countConstraints(0), 4);
    EXPECT_EQ(storage->countConstraints(1), 3);
    EXPECT_EQ(storage->countConstraints(2), 1);
    std::vector<int> ids;
    storage->getConstraintIds(1, ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));

    Numerix::AABBT<double, 3> box;
    storage->getBoundaryBox(box);
    EXPECT_EQ(box.getMin(), Point3(1, 2, 3));
    EXPECT_EQ(box.getMax(), Point3(10, 11, 12));

    storage->clear();
    EXPECT_EQ(storage->getNumberOfConstraints(), 0);
    ASSERT_TRUE(storage->addConstraint(0, parameter, direction, values, &id));
    EXPECT_EQ(id, 0);
}

TEST_F(FlexoraSurfaceStorage, InactiveConstraint)
{
    const double parameter[2] = {0.25, 0.5}, direction[2] = {1, 0};
    const Point3 values[1] = {{3, 3, 3}};
    ASSERT_TRUE(storage->addConstraint(0, parameter, direction, values, nullptr));
    const double inactiveParameter[2] = {9, 9};
    int id = -1;
    ASSERT_TRUE(storage->addConstraint(-1, inactiveParameter, direction, nullptr, &id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(storage->getNumberOfConstraints(), 2);
    EXPECT_EQ(storage->countConstraints(0), 1);
    EXPECT_EQ(storage->countConstraints(-1), 2);

    int order = 0;
    double p[2], d[2];
    Point3 out(-2, -2, -2);
    ASSERT_TRUE(storage->getConstraint(1, &order, p, d, &out));
    EXPECT_EQ(order, -1);
    EXPECT_EQ(p[0], 9.0);
    EXPECT_EQ(out, Point3(-2, -2, -2));
    // The earlier constraint keeps its value.
    ASSERT_TRUE(storage->getConstraint(0, &order, p, d, &out));
    EXPECT_EQ(out, Point3(3, 3, 3));

    Numerix::AABBT<double, 3> box;
    storage->getBoundaryBox(box);
    EXPECT_EQ(box.getMin(), Point3(3, 3, 3));
    EXPECT_EQ(box.getMax(), Point3(3, 3, 3));

    const std::vector<std::wstring> expected = {
        L"--- begin SurfaceDerivativeConstraintStorage log ---",
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        L"<constraint_body>",
        L"\t<constraint type=\"surface\">",
        L"\t\t<before>",
        L"\t\t\t<parameter u=\"0.2500\" v=\"0.5000\"/>",
        L"\t\t</before>",
        L"\t\t<after>",
        L"\t\t\t<point x=\"3.0000\" y=\"3.0000\" z=\"3.0000\"/>",
        L"\t\t</after>",
        L"\t</constraint>",
        L"</constraint_body>",
        L"--- end SurfaceDerivativeConstraintStorage log ---",
    };
    EXPECT_EQ(logLines(*storage), expected);
}

TEST_F(FlexoraSurfaceStorage, RefusedInputAndBadIds)
{
    const double parameter[2] = {0, 0}, direction[2] = {1, 0};
    const Point3 values[4] = {};
    int id = -7;
    EXPECT_FALSE(storage->addConstraint(3, parameter, direction, values, &id));
    EXPECT_FALSE(storage->addConstraint(0, nullptr, direction, values, &id));
    EXPECT_FALSE(storage->addConstraint(1, parameter, direction, nullptr, &id));
    EXPECT_FALSE(storage->addG1Constraint(parameter, direction, nullptr, &id));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(storage->getNumberOfConstraints(), 0);

    ASSERT_TRUE(storage->addConstraint(1, parameter, direction, values, &id));
    int order = 42;
    double p[2] = {5, 5}, d[2] = {5, 5}, v[6] = {};
    Point3 out[2];
    for (int bad : {-1, 1, 50}) {
        EXPECT_FALSE(storage->getConstraintOrder(bad, &order));
        EXPECT_FALSE(storage->getParameter(bad, p));
        EXPECT_FALSE(storage->getConstraint(bad, &order, p, d, out));
        EXPECT_FALSE(storage->getG1Constraint(bad, p, d, v));
    }
    EXPECT_EQ(order, 42);
    EXPECT_EQ(p[0], 5.0);
}
