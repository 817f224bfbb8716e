#include "SelectionFixtures.h"

#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>

#include <facetta/PolyLineI.h>
#include <facetta/PolyShellI.h>

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace seltest;
using TrivanApi::TvAreaSelectI;

namespace {

using Tool = std::unique_ptr<TvAreaSelectI>;

Tool makeTool()
{
    return Tool(TrivanApi::TvInputToolFactory::createAreaSelecet());
}

// Two wavy sheets that overlap in the view: shell 0 (faces first) and shell 1.
MeshData twoSheets()
{
    MeshData m;
    m.addWavyGrid(24, 0.4, Point3(0, 0, 0));
    m.addWavyGrid(16, 0.4, Point3(3.1, 2.2, -3.0));
    return m;
}

std::vector<Point3> lasso3D(const View& view, const Point3& origin, const std::vector<P2>& shape)
{
    std::vector<Point3> out;
    for (const P2& p : shape)
        out.push_back(origin + view.u * (p.x - origin.dot(view.u)) + view.v * (p.y - origin.dot(view.v)));
    return out;
}

std::vector<P2> mapped(const View& view, const std::vector<Point3>& points)
{
    std::vector<P2> out;
    for (const Point3& p : points)
        out.push_back(view.map(p));
    return out;
}

std::vector<std::int32_t> select(TvAreaSelectI& tool, int expectedStatus = 0)
{
    std::vector<std::int32_t> out{-7};
    EXPECT_EQ(tool.getSelection(out, nullptr), expectedStatus);
    return out;
}

std::vector<std::int32_t> complement(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& taken,
                                     const std::vector<std::int32_t>& scope)
{
    std::vector<std::int32_t> out;
    for (std::int32_t f : scope)
        if (mesh.isEffectiveFace(f) && !std::binary_search(taken.begin(), taken.end(), f))
            out.push_back(f);
    return out;
}

std::vector<std::int32_t> range(std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> out;
    for (std::int32_t f = first; f < last; ++f)
        out.push_back(f);
    return out;
}

// A concave lasso (an arrow-like shape) in view coordinates.
std::vector<P2> concaveShape(double cx, double cy)
{
    return {{cx - 3.1, cy - 2.3}, {cx + 2.7, cy - 2.9}, {cx + 0.4, cy - 0.2},
            {cx + 3.3, cy + 2.6}, {cx - 0.9, cy + 3.1}, {cx - 1.7, cy + 0.3}};
}

} // namespace

TEST(TvAreaSelectTest, RegionQueriesMatchBruteForceProjection)
{
    const MeshData data = twoSheets();
    auto mesh = data.build();
    const std::int32_t sheetA = 24 * 24 * 2, total = sheetA + 16 * 16 * 2;
    const std::vector<std::int32_t> all = range(0, total);

    struct Case {
        const char* name;
        bool perspective;
        bool closed;
        bool frame;
        Point3 axis;
    };
    const Case cases[] = {
        {"parallel lasso", false, true, false, Point3(0.21, -0.33, 1.0)},
        {"parallel stroke", false, false, false, Point3(-0.1, 0.25, 1.0)},
        {"parallel frame", false, true, true, Point3(0.0, 0.0, 1.0)},
        {"perspective lasso", true, true, false, Point3(0.05, -0.03, -1.0)},
        {"perspective stroke", true, false, false, Point3(-0.04, 0.02, -1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view(c.axis);
        Tool tool = makeTool();
        ASSERT_TRUE(tool);
        tool->setPolyHedron(mesh.get());
        std::vector<Point3> region;
        Point3 planeOrigin(4.5, 4.5, 6.0);
        if (c.perspective) {
            view.perspective = true;
            view.eye = Point3(4.7, 4.3, 30.0);
            view.planeOrigin = view.eye + view.axis * 6.0;
            planeOrigin = view.planeOrigin;
        }
        const P2 centre = view.map(Point3(5.1, 4.6, 0.0));
        std::vector<P2> shape;
        if (c.closed && !c.frame) {
            shape = concaveShape(centre.x, centre.y);
            if (c.perspective)
                for (P2& p : shape) // the region lies on a plane near the eye: shrink it
                    p = {centre.x + (p.x - centre.x) * 0.25, centre.y + (p.y - centre.y) * 0.25};
        } else if (!c.closed) {
            shape = {{centre.x - 4.3, centre.y - 1.1}, {centre.x + 0.2, centre.y + 1.7}, {centre.x + 3.9, centre.y - 0.4}};
            if (c.perspective)
                for (P2& p : shape)
                    p = {centre.x + (p.x - centre.x) * 0.25, centre.y + (p.y - centre.y) * 0.25};
        }
        if (c.frame) {
            region = {Point3(2.13, 1.77, 6.0), Point3(7.41, 5.93, 6.0)};
            const Point3 frameAxis(1.0, 0.0, 0.0);
            ASSERT_EQ(tool->setParallelRegion(region, view.axis, planeOrigin, view.axis, &frameAxis), 0);
            shape = {{2.13, 1.77}, {7.41, 1.77}, {7.41, 5.93}, {2.13, 5.93}};
            view = View(Point3(0, 0, 1));
            shape = mapped(view, {Point3(2.13, 1.77, 0), Point3(7.41, 1.77, 0), Point3(7.41, 5.93, 0),
                                  Point3(2.13, 5.93, 0)});
        } else if (c.perspective) {
            region = lasso3D(view, planeOrigin, shape);
            ASSERT_EQ(tool->setPerspectiveRegion(view.eye, region, view.axis, planeOrigin, view.axis, nullptr), 0);
            shape = mapped(view, region);
        } else {
            region = lasso3D(view, planeOrigin, shape);
            // Given off the plane: the tool projects them along the direction.
            std::vector<Point3> lifted;
            const Point3 slant = view.axis + view.u * 0.3;
            for (std::size_t i = 0; i < region.size(); ++i)
                lifted.push_back(region[i] + slant * (0.5 + 0.2 * static_cast<double>(i)));
            ASSERT_EQ(tool->setParallelRegion(lifted, slant, planeOrigin, view.axis, nullptr), 0);
        }
        tool->setOpenStroke(c.closed ? 0 : 1);
        const Classes oracle = bruteForce(*mesh, view, shape, c.closed);
        const auto touched = unite(oracle.inside, oracle.crossing);
        ASSERT_GT(touched.size(), 20u);
        if (c.closed) {
            ASSERT_GT(oracle.inside.size(), 10u);
        }
        // Both sheets take part in every case.
        ASSERT_LT(touched.front(), sheetA);
        ASSERT_GE(touched.back(), sheetA);

        tool->setSelectCrossingFaces(true);
        EXPECT_EQ(sorted(select(*tool)), touched);
        Facetta::BVHFaceI* tree = tool->getBVHFace();
        ASSERT_NE(tree, nullptr);
        tool->setSelectCrossingFaces(false);
        EXPECT_EQ(sorted(select(*tool)), oracle.inside);
        EXPECT_EQ(tool->getBVHFace(), tree); // the tree is reused
        tool->setInvertSelection(true);
        EXPECT_EQ(select(*tool), complement(*mesh, touched, all));
        tool->setSelectCrossingFaces(true);
        EXPECT_EQ(select(*tool), complement(*mesh, oracle.inside, all));

        // Only the second sheet.
        ASSERT_EQ(tool->prepareShells(nullptr), 0);
        ASSERT_EQ(tool->setTargetShells({1}), 0);
        const std::vector<std::int32_t> second = range(sheetA, total);
        auto onlySecond = [&](const std::vector<std::int32_t>& ids) {
            std::vector<std::int32_t> out;
            for (std::int32_t f : ids)
                if (f >= sheetA)
                    out.push_back(f);
            return out;
        };
        EXPECT_EQ(select(*tool), complement(*mesh, oracle.inside, second));
        tool->setSelectCrossingFaces(false);
        EXPECT_EQ(select(*tool), complement(*mesh, touched, second));
        tool->setInvertSelection(false);
        EXPECT_EQ(sorted(select(*tool)), onlySecond(oracle.inside));
        tool->setSelectCrossingFaces(true);
        EXPECT_EQ(sorted(select(*tool)), onlySecond(touched));

        // Side plane: what has a first-three vertex at or above x + 0.2 y = 5.3
        // counts, every such face as wholly inside.
        tool->setTargetShells({});
        const Point3 sideNormal(1.0, 0.2, 0.0), sidePoint(5.3, 0.0, 0.0);
        tool->setSidePlane(sideNormal, sidePoint);
        std::vector<std::int32_t> sided;
        for (std::int32_t f : touched) {
            Facetta::PolygonFaceS rec;
            mesh->getPolygonFace(f, rec);
            bool above = false;
            for (int k = 0; k < 3; ++k) {
                Point3 p;
                mesh->getCoordinatesOfPoint(rec[k], p);
                above = above || (p - sidePoint).dot(sideNormal) >= 0.0;
            }
            if (above)
                sided.push_back(f);
        }
        ASSERT_FALSE(sided.empty());
        ASSERT_LT(sided.size(), touched.size());
        tool->setSelectCrossingFaces(false);
        EXPECT_EQ(sorted(select(*tool)), sided);
        tool->setInvertSelection(true);
        EXPECT_EQ(select(*tool), complement(*mesh, sided, all));
    }
}

TEST(TvAreaSelectTest, PierceHitsMatchRayLoop)
{
    const MeshData data = twoSheets();
    auto mesh = data.build();
    Tool tool = makeTool();
    tool->setPolyHedron(mesh.get());

    // Brute force: every face's first triangle against the line.
    auto rayLoop = [&](const Point3& o, Point3 d, bool half) {
        d.normalize();
        std::vector<std::pair<double, std::int32_t>> hits;
        for (std::int32_t f = 0; f < mesh->getNumberOfFaceSlots(); ++f) {
            Facetta::PolygonFaceS rec;
            mesh->getPolygonFace(f, rec);
            Point3 p[3];
            for (int k = 0; k < 3; ++k)
                mesh->getCoordinatesOfPoint(rec[k], p[k]);
            const Point3 e1 = p[1] - p[0], e2 = p[2] - p[0], h = d.cross(e2);
            const double a = e1.dot(h);
            if (std::fabs(a) < 1e-15)
                continue;
            const Point3 s = o - p[0];
            const double u = s.dot(h) / a;
            const Point3 q = s.cross(e1);
            const double v = d.dot(q) / a, t = e2.dot(q) / a;
            if (u < 0 || v < 0 || u + v > 1 || (half && t < -1e-11))
                continue;
            hits.emplace_back(half ? t : std::fabs(t), f);
        }
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<std::int32_t> ids;
        for (const auto& h : hits)
            ids.push_back(h.second);
        return ids;
    };

    struct Case {
        Point3 origin, direction;
        bool half;
    };
    const Case cases[] = {
        {Point3(5.03, 4.41, -1.5), Point3(0.02, 0.01, 1.0), false}, // between the sheets: both sides
        {Point3(5.03, 4.41, -1.5), Point3(0.02, 0.01, 1.0), true},
        {Point3(5.03, 4.41, -1.5), Point3(-0.02, -0.01, -1.0), true},
        {Point3(4.77, 3.93, 10.0), Point3(0.03, -0.02, -1.0), true},
        {Point3(1.17, 0.63, 4.0), Point3(0.1, 0.05, -1.0), false},
    };
    for (const Case& c : cases) {
        const auto expected = rayLoop(c.origin, c.direction, c.half);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(tool->setPierceLine(c.origin, c.direction, false, c.half), 0);
        std::vector<std::int32_t> ids;
        std::vector<Point3> points{Point3(9, 9, 9)};
        ASSERT_EQ(tool->getSelection(ids, &points), 0);
        EXPECT_EQ(ids, expected);
        ASSERT_EQ(points.size(), ids.size());
        Point3 d = c.direction;
        d.normalize();
        for (const Point3& p : points) // on the line
            EXPECT_LT((p - c.origin).cross(d).length(), 1e-9);
    }
    // Invert and crossing do not apply; the shell filter does.
    tool->setInvertSelection(true);
    tool->setSelectCrossingFaces(false);
    ASSERT_EQ(tool->setPierceLine(cases[0].origin, cases[0].direction, false, false), 0);
    std::vector<std::int32_t> ids;
    ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
    EXPECT_EQ(ids, rayLoop(cases[0].origin, cases[0].direction, false));
    ASSERT_EQ(tool->prepareShells(nullptr), 0);
    tool->setTargetShells({0});
    ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_LT(ids[0], 24 * 24 * 2);

    // A miss.
    ASSERT_EQ(tool->setPierceLine(Point3(-50, -50, 0), Point3(0, 0, 1), false, false), 0);
    EXPECT_EQ(tool->getSelection(ids, nullptr), -2);
    EXPECT_TRUE(ids.empty());
}

TEST(TvAreaSelectTest, StatusesAndEdgeCases)
{
    MeshData data;
    data.addWavyGrid(6, 1.0, Point3(0, 0, 0));
    auto mesh = data.build();
    const Point3 z(0, 0, 1), origin(0, 0, 0), zero(0, 0, 0);
    Tool tool = makeTool();

    // Nothing to select from.
    std::vector<std::int32_t> ids{1, 2};
    EXPECT_EQ(tool->getSelection(ids, nullptr), -3);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(tool->buildBVH(), -3);
    EXPECT_EQ(tool->getShellOfFace(0, nullptr), -3);

    tool->setPolyHedron(mesh.get());
    EXPECT_EQ(tool->buildBVH(), -3); // no tree yet: never made here

    // Degenerate vectors: -2, mode kept.
    EXPECT_EQ(tool->setPierceLine(origin, zero, false, false), -2);
    EXPECT_EQ(tool->setParallelRegion({Point3(1, 1, 0)}, zero, origin, z, nullptr), -2);
    EXPECT_EQ(tool->setParallelRegion({Point3(1, 1, 0)}, z, origin, zero, nullptr), -2);
    EXPECT_EQ(tool->setPerspectiveRegion(Point3(0, 0, 9), {Point3(1, 1, 0)}, z, origin, zero, nullptr), -2);
    EXPECT_EQ(tool->setParallelRegion({Point3(1, 1, 0)}, Point3(1, 0, 0), origin, z, nullptr), -2); // in the plane

    // Too few points: a closed region needs three, a stroke two.
    const std::vector<Point3> two{Point3(1.1, 1.2, 0), Point3(4.3, 3.7, 0)};
    ASSERT_EQ(tool->setParallelRegion(two, z, origin, z, nullptr), 0);
    EXPECT_EQ(tool->getSelection(ids, nullptr), -3);
    tool->setOpenStroke(1);
    EXPECT_EQ(tool->getSelection(ids, nullptr), 0);
    EXPECT_FALSE(ids.empty());
    ASSERT_EQ(tool->setParallelRegion({two[0]}, z, origin, z, nullptr), 0);
    EXPECT_EQ(tool->getSelection(ids, nullptr), -3);
    tool->setOpenStroke(0);

    // Points within 1e-14 of each other enclose nothing.
    const std::vector<Point3> clump{Point3(2, 2, 0), Point3(2, 2, 1e-15), Point3(2 + 1e-15, 2, 0)};
    ASSERT_EQ(tool->setParallelRegion(clump, z, origin, z, nullptr), 0);
    EXPECT_EQ(tool->getSelection(ids, nullptr), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(tool->getRegionPolyLine(), nullptr);

    // A lasso: the region polyline is kept; a second query reuses the tree.
    const std::vector<Point3> tri{Point3(0.5, 0.5, 0), Point3(5.5, 0.7, 0), Point3(2.9, 5.1, 0)};
    ASSERT_EQ(tool->setParallelRegion(tri, z, origin, z, nullptr), 0);
    ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
    EXPECT_FALSE(ids.empty());
    ASSERT_NE(tool->getRegionPolyLine(), nullptr);
    EXPECT_TRUE(tool->getRegionPolyLine()->isClosed());
    Facetta::BVHFaceI* tree = tool->getBVHFace();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tool->buildBVH(), 0);
    EXPECT_EQ(tool->getBVHFace(), tree);

    // Single face mode.
    EXPECT_EQ(tool->setFace(7), 0);
    ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
    EXPECT_EQ(ids, std::vector<std::int32_t>{7});

    // Shell table.
    EXPECT_EQ(tool->getShellOfFace(3, nullptr), -3);
    EXPECT_FALSE(tool->isShellTableReady());
    ASSERT_EQ(tool->prepareShells(nullptr), 0);
    EXPECT_EQ(tool->prepareShells(nullptr), 2);
    Facetta::PolyShellI* shell = nullptr;
    EXPECT_EQ(tool->getShellOfFace(3, &shell), 0);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getNumberOfFaces(), 72);
    EXPECT_EQ(tool->getShellOfFace(9999, nullptr), -94);
    ASSERT_EQ(mesh->deleteFace(5, false, nullptr, true), 0);
    EXPECT_EQ(tool->getShellOfFace(5, nullptr), -94);

    // Another mesh: the table and the old mesh's tree are dropped.
    MeshData otherData;
    otherData.addWavyGrid(3, 1.0, Point3(100, 100, 0));
    auto other = otherData.build();
    tool->setPolyHedron(other.get());
    EXPECT_FALSE(tool->isShellTableReady());
    EXPECT_EQ(tool->getBVHFace(), nullptr);
    ASSERT_EQ(tool->setParallelRegion({Point3(99, 99, 0), Point3(104, 99, 0), Point3(104, 104, 0),
                                       Point3(99, 104, 0)},
                                      z, origin, z, nullptr),
              0);
    ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
    EXPECT_EQ(sorted(ids), range(0, 18)); // the whole new mesh, none of the old ids beyond it
    // The same mesh again keeps its tree.
    tree = tool->getBVHFace();
    tool->setPolyHedron(other.get());
    EXPECT_EQ(tool->getBVHFace(), tree);

    tool->reset();
    EXPECT_EQ(tool->getPolyHedron(), nullptr);
    EXPECT_EQ(tool->getBVHFace(), nullptr);
    EXPECT_EQ(tool->getSelection(ids, nullptr), -3);
}

TEST(TvAreaSelectTest, SelectedShellsAreCopiesInTableOrder)
{
    MeshData data;
    data.addWavyGrid(4, 1.0, Point3(0, 0, 0));    // shell 0
    data.addWavyGrid(4, 1.0, Point3(10, 0, 0));   // shell 1
    data.addWavyGrid(4, 1.0, Point3(20, 0, 0));   // shell 2
    auto mesh = data.build();
    Tool tool = makeTool();
    tool->setPolyHedron(mesh.get());
    const Point3 z(0, 0, 1), origin(0, 0, 0);
    ASSERT_EQ(tool->setParallelRegion({Point3(1, -1, 0), Point3(22, -1, 0), Point3(22, 1, 0), Point3(1, 1, 0)},
                                      z, origin, z, nullptr),
              0);
    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(tool->getSelectedShells(shells), 0);
    ASSERT_EQ(shells.size(), 3u);
    EXPECT_TRUE(tool->isShellTableReady());
    for (std::size_t i = 0; i < shells.size(); ++i) {
        std::int32_t first = -1;
        ASSERT_TRUE(shells[i]->getFace(0, first));
        EXPECT_EQ(tool->getShellOfFace(first, nullptr), static_cast<int>(i));
        Facetta::PolyShellI* own = nullptr;
        tool->getShellOfFace(first, &own);
        EXPECT_NE(own, shells[i]);
        delete shells[i];
    }
    // Given shells keep the caller's numbering.
    Tool second = makeTool();
    second->setPolyHedron(mesh.get());
    std::unique_ptr<Facetta::PolyShellI> a(Facetta::PolyShellI::createPolyShell(mesh.get(), range(32, 64), false));
    std::unique_ptr<Facetta::PolyShellI> b(Facetta::PolyShellI::createPolyShell(mesh.get(), range(0, 32), false));
    const std::vector<Facetta::PolyShellI*> given{a.get(), b.get()};
    ASSERT_EQ(second->prepareShells(&given), 0);
    EXPECT_EQ(second->getShellOfFace(40, nullptr), 0);
    EXPECT_EQ(second->getShellOfFace(3, nullptr), 1);
    EXPECT_EQ(second->getShellOfFace(70, nullptr), 2); // left as the first tool's table marked it
}

TEST(TvAreaSelectTest, TraceLinesOfTheSelection)
{
    MeshData data;
    data.addWavyGrid(4, 1.0, Point3(0, 0, 0));
    auto mesh = data.build();
    Tool tool = makeTool();
    tool->setPolyHedron(mesh.get());
    ASSERT_EQ(tool->prepareShells(nullptr), 0);
    tool->setTargetShells({0});
    const Point3 z(0, 0, 1), origin(0, 0, 0);
    ASSERT_EQ(tool->setParallelRegion({Point3(0.2, 0.3, 0), Point3(1.4, 0.35, 0), Point3(0.3, 1.3, 0)}, z, origin, z,
                                      nullptr),
              0);
    std::vector<std::int32_t> ids;
    {
        Numerix::LogCapture capture("TrivanApi::TvAreaSelect::getSelection", 0);
        ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
        const auto lines = capture.texts();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], L"enter TvAreaSelect::getSelection. size of m_tgtShlIdxA= 1, type= 0");
        EXPECT_EQ(lines[1], L"m_tgtShlIdxA= (0)");
        EXPECT_EQ(lines[2], L"exit TvAreaSelect::getSelection. " + std::to_wstring(ids.size()) + L" faces selected");
        std::wstring list = L"o_niFacIdA= (";
        for (std::size_t i = 0; i < ids.size(); ++i)
            list += (i ? L" " : L"") + std::to_wstring(ids[i]);
        EXPECT_EQ(lines[3], list + L")");
    }
    {
        Numerix::LogCapture capture("Nothing::Else", 0);
        ASSERT_EQ(tool->getSelection(ids, nullptr), 0);
        EXPECT_TRUE(capture.texts().empty());
    }
}
