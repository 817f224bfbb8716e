#include <trivanapi/TvDisplayShellI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using TrivanApi::TvDisplayShellI;
using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr double kPi = 3.14159265358979323846;
using Shell = std::unique_ptr<TvDisplayShellI>;

Shell makeShell()
{
    return Shell(TvDisplayShellI::createDisplayShell());
}

// Every edge of faces [first, last) is used once each way.
void expectClosed(const TvDisplayShellI& shell, int first = 0, int last = -1)
{
    if (last < 0)
        last = shell.getNumberOfFaces();
    std::map<std::pair<int, int>, int> directed;
    for (int f = first; f < last; ++f) {
        const auto& face = shell.getFaces()[static_cast<std::size_t>(f)];
        const int n = face.getNumberOfVertex();
        for (int k = 0; k < n; ++k)
            ++directed[{face[k], face[(k + 1) % n]}];
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        const auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end() && back->second == 1) << edge.first << "-" << edge.second;
    }
}

double signedVolume(const TvDisplayShellI& shell, int first = 0, int last = -1)
{
    if (last < 0)
        last = shell.getNumberOfFaces();
    const auto& p = shell.getPoints();
    double v = 0.0;
    for (int f = first; f < last; ++f) {
        const auto& face = shell.getFaces()[static_cast<std::size_t>(f)];
        for (int k = 1; k + 1 < face.getNumberOfVertex(); ++k)
            v += p[face[0]].dot(p[face[k]].cross(p[face[k + 1]])) / 6.0;
    }
    return v;
}

double polygonArea(double r, int n)
{
    return 0.5 * n * r * r * std::sin(2.0 * kPi / n);
}

const TrivanApi::TvColorS kGreen{0.0f, 0.8f, 0.0f};

} // namespace

TEST(TvDisplayShellTest, ArrowCountsGeometryAndVolume)
{
    struct Case {
        double length, head;
        int segments;
        bool shaft;
    };
    for (const Case c : {Case{10.0, 2.0, 12, true}, Case{1.5, 2.0, 12, false}, Case{2.0, 2.0, 7, true},
                         Case{5.0, 1.0, 3, true}, Case{0.5, 1.0, 5, false}}) {
        SCOPED_TRACE(c.length);
        Shell shell = makeShell();
        // Axis-aligned where the length must equal the head's exactly.
        const Point3 s(1, 2, 3), dir = c.length == c.head ? Point3(0, 0, 1) : Point3(1, -2, 2) / 3.0;
        const Point3 e = s + dir * c.length;
        const TrivanApi::ArrowParameters params{c.head, 1.0, 0.5, c.segments};
        ASSERT_TRUE(shell->addArrow(s, e, kGreen, &params));
        const int n = c.segments;
        EXPECT_EQ(shell->getNumberOfPoints(), c.shaft ? 3 * n + 2 : 2 * n + 2);
        EXPECT_EQ(shell->getNumberOfFaces(), c.shaft ? 4 * n : 2 * n);
        EXPECT_EQ(shell->getFaceColors().size(), 3u * shell->getFaces().size());
        EXPECT_EQ(shell->getPoints().front(), e);
        EXPECT_EQ(shell->getPoints().back(), s);
        // The head ring: radius 1 around the axis, at the head's base.
        for (int k = 1; k <= n; ++k) {
            const Point3 q = shell->getPoints()[static_cast<std::size_t>(k)] - (e - dir * c.head);
            EXPECT_NEAR(q.length(), 1.0, 1e-12);
            EXPECT_NEAR(q.dot(dir), 0.0, 1e-12);
        }
        expectClosed(*shell);
        const double cone = polygonArea(1.0, n) * c.head / 3.0;
        const double expected = c.shaft ? cone + polygonArea(0.5, n) * (c.length - c.head)
                                        : polygonArea(1.0, n) * c.length / 3.0;
        EXPECT_NEAR(signedVolume(*shell), expected, 1e-9);
    }
    // Defaults: 12 segments, head 2.
    Shell shell = makeShell();
    ASSERT_TRUE(shell->addArrow(Point3(0, 0, 0), Point3(0, 0, 5), kGreen, nullptr));
    EXPECT_EQ(shell->getNumberOfPoints(), 38);
    EXPECT_EQ(shell->getNumberOfFaces(), 48);
}

TEST(TvDisplayShellTest, TubesDiscsAndTorus)
{
    const Point3 a(0.5, -1, 2), b(3.5, 3, 2);
    const double length = 5.0;
    struct Case {
        const char* name;
        TrivanApi::CylinderParameters params;
        bool closed;
        double volume; // 0: not checked
    };
    const int n = 16;
    const Case cases[] = {
        {"flat", {0.5, n, 0, 0, false, 0.0}, true, polygonArea(0.5, n) * length},
        {"open", {0.5, n, 2, 2, false, 0.0}, false, 0.0},
        {"rounded", {0.5, n, 1, 1, false, 0.0}, true, 0.0},
        {"tapered rounded", {0.8, n, 1, 1, true, 0.3}, true, 0.0},
        {"tapered flat", {0.8, n, 0, 0, true, 0.3}, true,
         length / 3.0 * (polygonArea(0.8, n) + polygonArea(0.3, n) + std::sqrt(polygonArea(0.8, n) * polygonArea(0.3, n)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell = makeShell();
        ASSERT_TRUE(shell->addTube(a, b, kGreen, &c.params));
        if (c.closed)
            expectClosed(*shell);
        if (c.volume > 0.0) {
            EXPECT_NEAR(signedVolume(*shell), c.volume, 1e-9);
        }
        if (c.params.endStyleA == 1) {
            // Cap points lie on the end spheres; the poles stick out by the radius.
            const double ra = c.params.radius, rb = c.params.taper ? c.params.radiusB : ra;
            const Point3 t = (b - a) / length;
            int onA = 0, onB = 0;
            for (const Point3& p : shell->getPoints()) {
                if (std::fabs((p - a).length() - ra) < 1e-9)
                    ++onA;
                if (std::fabs((p - b).length() - rb) < 1e-9)
                    ++onB;
            }
            const int ringsA = (n + 7) / 4 + (c.params.taper ? 1 : 0), ringsB = (n + 7) / 4;
            EXPECT_EQ(onA, ringsA * n + 1);
            EXPECT_EQ(onB, ringsB * n + 1);
            EXPECT_EQ(shell->getPoints().front(), a - t * ra);
            EXPECT_EQ(shell->getPoints().back(), b + t * rb);
            EXPECT_GT(signedVolume(*shell), 0.0);
        }
    }
    Shell shell = makeShell();
    EXPECT_FALSE(shell->addTube(a, a, kGreen, nullptr));
    EXPECT_FALSE(shell->addArrow(b, b + Point3(1e-15, 0, 0), kGreen, nullptr));
    const TrivanApi::CylinderParameters twoSides{0.5, 2, 0, 0, false, 0.0};
    EXPECT_FALSE(shell->addTube(a, b, kGreen, &twoSides));
    EXPECT_FALSE(shell->addDisc(a, Point3(0, 0, 0), kGreen, nullptr));
    EXPECT_EQ(shell->getNumberOfPoints(), 0);
    EXPECT_EQ(shell->getNumberOfFaces(), 0);

    // A disc: centre then a ring; every face faces along the axis.
    const Point3 axis(0, 3, 4);
    ASSERT_TRUE(shell->addDisc(a, axis, kGreen, nullptr));
    EXPECT_EQ(shell->getNumberOfPoints(), 9);
    EXPECT_EQ(shell->getNumberOfFaces(), 8);
    for (int f = 0; f < 8; ++f) {
        Point3 normal;
        ASSERT_EQ(shell->getNormalOfFace(f, normal), 0);
        EXPECT_NEAR(normal.dot(axis / 5.0), 1.0, 1e-12);
    }
    Point3 unchanged(7, 7, 7);
    EXPECT_EQ(shell->getNormalOfFace(8, unchanged), -94);
    EXPECT_EQ(unchanged, Point3(7, 7, 7));

    // A torus: closed, outward, near the swept volume 2 pi^2 R r^2.
    Shell torus = makeShell();
    const TrivanApi::TorusParameters tp{10.0, 2.0, 60, 24};
    ASSERT_TRUE(torus->addTorus(a, axis, kGreen, &tp));
    EXPECT_EQ(torus->getNumberOfPoints(), 60 * 24);
    EXPECT_EQ(torus->getNumberOfFaces(), 60 * 24);
    expectClosed(*torus);
    EXPECT_NEAR(signedVolume(*torus) / (2.0 * kPi * kPi * 10.0 * 4.0), 1.0, 0.02);
}

TEST(TvDisplayShellTest, BoxFrameAppendAndClear)
{
    Shell shell = makeShell();
    ASSERT_TRUE(shell->addArrow(Point3(0, 0, 0), Point3(0, 0, 1), kGreen, nullptr)); // no shaft: 26 points
    const int before = shell->getNumberOfPoints();
    ASSERT_EQ(before, 26);
    const TrivanApi::TvColorS red{1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(shell->addBox(Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), red, 1, 1, 1));
    const Point3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(shell->getPoints()[static_cast<std::size_t>(before + k)], corners[k]);
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    const int boxFirst = shell->getNumberOfFaces() - 6;
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(shell->getFaces()[static_cast<std::size_t>(boxFirst + f)][k], before + quads[f][k]);
    expectClosed(*shell, boxFirst);
    EXPECT_NEAR(signedVolume(*shell, boxFirst), 1.0, 1e-12); // outward
    ASSERT_EQ(shell->getFaceColors().size(), 3u * shell->getFaces().size());
    EXPECT_EQ(shell->getFaceColors().back(), 0.0f);
    EXPECT_EQ(shell->getFaceColors()[3 * static_cast<std::size_t>(boxFirst)], 1.0f);
    EXPECT_EQ(shell->getFaceColors()[1], 0.8f);

    // A frame: four tubes whose ends meet in mitre planes at the corners.
    const Point3 centre(1, 2, 3), normal(0, 0, 2), width(3, 0, 0);
    const double a = 8.0, b = 4.0, radius = 0.25;
    const TrivanApi::FrameParameters fp{radius, 10};
    const int frameFirst = shell->getNumberOfPoints();
    ASSERT_TRUE(shell->addRectangleFrame(centre, normal, width, a, b, kGreen, &fp));
    EXPECT_EQ(shell->getNumberOfPoints() - frameFirst, 8 * 10);
    const Point3 t(1, 0, 0), s(0, 1, 0);
    for (int i = frameFirst; i < shell->getNumberOfPoints(); ++i) {
        const Point3 p = shell->getPoints()[static_cast<std::size_t>(i)] - centre;
        // Nearest corner, and the point's distance from the two sides meeting there.
        const double sa = p.dot(t) > 0 ? 1 : -1, sb = p.dot(s) > 0 ? 1 : -1;
        const Point3 q = p - t * (sa * a / 2) - s * (sb * b / 2);
        EXPECT_NEAR(q.dot(t * sa - s * sb), 0.0, 1e-12); // on the mitre plane
        const double fromT = std::hypot(q.dot(s), q[2]), fromS = std::hypot(q.dot(t), q[2]);
        EXPECT_TRUE(std::fabs(fromT - radius) < 1e-12 || std::fabs(fromS - radius) < 1e-12);
    }
    EXPECT_FALSE(shell->addRectangleFrame(centre, normal, normal, a, b, kGreen, nullptr));

    shell->clear();
    EXPECT_EQ(shell->getNumberOfPoints(), 0);
    EXPECT_EQ(shell->getNumberOfFaces(), 0);
    EXPECT_TRUE(shell->getFaceColors().empty());
}
