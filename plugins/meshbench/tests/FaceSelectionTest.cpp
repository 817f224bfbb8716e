// Face selection of the base command: the history, picks by region type and
// region selection checked against a brute-force projection of every face.

#include "FakeWindow.h"

#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"

#include <facetta/FaceAttributeU.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/PointT.h>
#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

namespace {

using Point3 = Numerix::PointT<double, 3>;

class SelectCommand : public StageBaseCommand1 {
public:
    SelectCommand() : StageBaseCommand1(L"Select", L"select.html") { setName("Select"); }
    ~SelectCommand() override { delete areaSelectTool; }
    void useTool(Facetta::PolyHedronI* mesh)
    {
        areaSelectTool = TrivanApi::TvInputToolFactory::createAreaSelecet();
        areaSelectTool->setPolyHedron(mesh);
    }
    void setAccumulate(bool on) { accumulateSelection = on; }
};

struct CommandDeleter {
    void operator()(SelectCommand* command) const { command->release(); }
};

// Square grids of unit cells split into triangles, one per z level given;
// each level is a separate shell. Cells span x, y in [0, cells].
Facetta::PolyHedronI* grids(int cells, const std::vector<double>& levels)
{
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    for (double z : levels) {
        const int base = static_cast<int>(points.size());
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i)
                points.emplace_back(i, j, z);
        auto at = [&](int i, int j) { return base + j * (cells + 1) + i; };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                faces.emplace_back(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                faces.emplace_back(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    return Facetta::PolyHedronFactory::createPolyHedron(points, faces);
}

class FaceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override
    {
        command.reset();
        meshbench::currentModel() = nullptr;
        if (model)
            Ioxen::DeleteDAOPolyHedron(model);
    }
    Facetta::PolyHedronI* load(Facetta::PolyHedronI* mesh)
    {
        model = Ioxen::CreateDAOPolyHedron(mesh);
        meshbench::currentModel() = model;
        return model->GetPolyHedron();
    }
    // A region drawn straight down the z axis from above: the outline's
    // near points at z = 10, its surface points at z = 0.
    void setRegion(const std::vector<std::array<float, 2>>& outline, int type, int projection = 0)
    {
        auto& region = command->getRegionEvent();
        region.clear();
        for (const auto& p : outline) {
            region.getNearPoints().insert(region.getNearPoints().end(), {p[0], p[1], 10.0f});
            region.getSurfacePoints().insert(region.getSurfacePoints().end(), {p[0], p[1], 0.0f});
        }
        const float eye[3] = {2.5f, 2.5f, 10.0f};
        const float ahead[3] = {2.5f, 2.5f, 9.0f};
        std::copy(eye, eye + 3, region.getFixedPointA());
        std::copy(ahead, ahead + 3, region.getFixedPointB());
        region.setProjectionKind(projection);
        region.setCurrentType(type);
    }
    std::unique_ptr<SelectCommand, CommandDeleter> command{new SelectCommand()};
    Ioxen::CDAOPolyHedronI* model = nullptr;
};

// The faces whose projection onto the xy plane overlaps the axis-aligned
// rectangle (border contact counts), by the separating axis test.
std::vector<std::int32_t> bruteForce(const Facetta::PolyHedronI& mesh, double x0, double y0, double x1, double y1,
                                     double minZ = -1e300)
{
    std::vector<std::int32_t> out;
    std::vector<std::int32_t> all;
    mesh.getAllIdOfFace(all);
    for (std::int32_t f : all) {
        Facetta::PolygonFaceS face;
        mesh.getPolygonFace(f, face);
        Point3 p[3];
        for (int k = 0; k < 3; ++k)
            mesh.getCoordinatesOfPoint(face[k], p[k]);
        if (p[0][2] < minZ)
            continue;
        const std::array<double, 4> rect = {x0, y0, x1, y1};
        auto separated = [&](double ax, double ay) {
            double tMin = 1e300, tMax = -1e300, rMin = 1e300, rMax = -1e300;
            for (auto& q : p) {
                const double t = ax * q[0] + ay * q[1];
                tMin = std::min(tMin, t);
                tMax = std::max(tMax, t);
            }
            for (double x : {rect[0], rect[2]})
                for (double y : {rect[1], rect[3]}) {
                    const double r = ax * x + ay * y;
                    rMin = std::min(rMin, r);
                    rMax = std::max(rMax, r);
                }
            return tMax < rMin - 1e-9 || rMax < tMin - 1e-9;
        };
        bool apart = separated(1, 0) || separated(0, 1);
        for (int k = 0; k < 3 && !apart; ++k) {
            const Point3& a = p[k];
            const Point3& b = p[(k + 1) % 3];
            apart = separated(-(b[1] - a[1]), b[0] - a[0]);
        }
        if (!apart)
            out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(FaceSelectionTest, HistoryKeepsFourStatesAndPopsBackThroughThem)
{
    load(grids(3, {0.0}));
    std::vector<std::int32_t> selected;
    for (std::int32_t f = 0; f < 5; ++f)
        ASSERT_TRUE(command->applyFaceSelection({f}, selected));
    EXPECT_EQ(selected, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(command->getCurrentSelectionSize(), 5u);
    // The oldest ({0}) was dropped: the pops give the fourth, third and second
    // states made, then nothing.
    const std::vector<std::vector<std::int32_t>> expected = {{0, 1, 2, 3}, {0, 1, 2}, {0, 1}, {}};
    for (const auto& state : expected) {
        ASSERT_TRUE(command->popSelection(selected, nullptr));
        EXPECT_EQ(selected, state);
    }
    EXPECT_FALSE(command->popSelection(selected, nullptr));
    EXPECT_EQ(command->getCurrentSelectionSize(), 0u);
    EXPECT_TRUE(std::none_of(command->getFaceSelection().begin(), command->getFaceSelection().end(),
                             [](bool b) { return b; }));

    // A removing region clears the bits it names.
    ASSERT_TRUE(command->applyFaceSelection({1, 2, 3}, selected));
    command->getRegionEvent().getAddFlag() = 0;
    ASSERT_TRUE(command->applyFaceSelection({2}, selected));
    EXPECT_EQ(selected, (std::vector<std::int32_t>{1, 3}));
    std::vector<double> points;
    double direction[3];
    EXPECT_TRUE(command->getSelectionInfo(points, direction));
    EXPECT_TRUE(points.empty());
    command->term();
    EXPECT_FALSE(command->getSelectionInfo(points, direction));
    EXPECT_TRUE(command->getFaceSelection().empty());
}

class TypedCommand : public StageBaseCommand1 {
public:
    TypedCommand() : StageBaseCommand1(L"Typed", L"typed.html", 0x88, 3) { setName("Typed"); }
};

TEST_F(FaceSelectionTest, RegionTypeFollowsTheConstructorAndEditModeChanges)
{
    std::unique_ptr<TypedCommand, void (*)(TypedCommand*)> typed(new TypedCommand(),
                                                                 [](TypedCommand* c) { c->release(); });
    EXPECT_EQ(typed->getRegionEvent().getCurrentType(), 8);
    EXPECT_EQ(typed->getRegionEvent().getTargetObject(), "Typed");
    EXPECT_EQ(fake::countPosted("changeRegionType", "3"), 1);
    typed->Action("changeEditMode", "128", false);
    EXPECT_EQ(typed->getRegionEvent().getCurrentType(), 128);
    typed->Action("changeEditMode", "", false);
    EXPECT_EQ(typed->getRegionEvent().getCurrentType(), 128);
    // The newest command holds the display's region input.
    EXPECT_EQ(fake::world().regionListener,
              static_cast<stagefw::display::StageEventRegionIF*>(&typed->getRegionEvent()));
    double point[3];
    auto& region = typed->getRegionEvent();
    region.getNearPoints().assign(7, 1.0f);
    EXPECT_EQ(StageBaseCommand1::countEventPoints(region), 2u);
    EXPECT_TRUE(StageBaseCommand1::getEventPoint(region, 1, point));
    EXPECT_FALSE(StageBaseCommand1::getEventPoint(region, 2, point));
}

TEST_F(FaceSelectionTest, NothingIsSelectedWithoutACurrentModel)
{
    std::vector<std::int32_t> selected;
    EXPECT_FALSE(command->applyFaceSelection({0}, selected));
    EXPECT_FALSE(command->invertSelection(selected));
    EXPECT_FALSE(command->pickSelect(0, selected, false, false, nullptr));
    EXPECT_FALSE(command->regionSelect(selected, true, false, nullptr, false, nullptr));
}

TEST_F(FaceSelectionTest, InvertLeavesDeletedFacesAlone)
{
    Facetta::PolyHedronI* mesh = load(grids(2, {0.0}));
    std::vector<std::int32_t> selected;
    ASSERT_TRUE(command->applyFaceSelection({0, 5}, selected));
    ASSERT_EQ(mesh->deleteFace(5, false, nullptr, true), 0);
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    ASSERT_TRUE(command->invertSelection(selected));
    EXPECT_EQ(selected, (std::vector<std::int32_t>{2, 3, 4, 6, 7}));
    EXPECT_TRUE(command->getFaceSelection()[5]);
    EXPECT_FALSE(command->getFaceSelection()[1]);
    EXPECT_EQ(command->getFaceSelection().size(), 8u);
}

TEST_F(FaceSelectionTest, PickByRegionTypeTogglesFaceShellOrColourGroup)
{
    // Two shells of eight faces each: 0-7 at z = 0, 8-15 at z = -1.
    Facetta::PolyHedronI* mesh = load(grids(2, {0.0, -1.0}));
    std::vector<std::int32_t> selected;
    std::vector<std::int32_t> shell0(8);
    std::iota(shell0.begin(), shell0.end(), 0);
    std::vector<std::int32_t> shell1(8);
    std::iota(shell1.begin(), shell1.end(), 8);

    command->getRegionEvent().setCurrentType(1);
    ASSERT_TRUE(command->pickSelect(3, selected, false, false, nullptr));
    EXPECT_EQ(selected, std::vector<std::int32_t>{3});
    ASSERT_TRUE(command->pickSelect(3, selected, false, false, nullptr));
    EXPECT_TRUE(selected.empty());

    command->getRegionEvent().setCurrentType(128);
    ASSERT_TRUE(command->pickSelect(9, selected, false, false, nullptr));
    EXPECT_EQ(selected, shell1);
    ASSERT_TRUE(command->pickSelect(2, selected, false, false, nullptr));
    EXPECT_EQ(selected.size(), 16u);
    // Picking a selected face removes its whole shell.
    ASSERT_TRUE(command->pickSelect(12, selected, false, false, nullptr));
    EXPECT_EQ(selected, shell0);
    // Without accumulation, picking an unselected shell leaves exactly it.
    command->setAccumulate(false);
    ASSERT_TRUE(command->pickSelect(15, selected, false, false, nullptr));
    EXPECT_EQ(selected, shell1);

    // Without the material attribute the colour group is every face.
    command->getRegionEvent().setCurrentType(256);
    ASSERT_TRUE(command->pickSelect(0, selected, false, false, nullptr));
    EXPECT_EQ(selected.size(), 16u);
    ASSERT_TRUE(command->pickSelect(0, selected, false, false, nullptr));
    EXPECT_TRUE(selected.empty());

    // A face without colour shows the message and changes nothing.
    Facetta::FaceAttributeU none{};
    none.iValue = -10000;
    ASSERT_EQ(mesh->enableAttribute(10002, &none), 0);
    const std::size_t before = command->getCurrentSelectionSize();
    EXPECT_FALSE(command->pickSelect(0, selected, false, false, nullptr));
    EXPECT_EQ(command->getCurrentSelectionSize(), before);
    ASSERT_FALSE(fake::world().messages.empty());
    EXPECT_EQ(fake::world().messages.back().front(), '!');
    EXPECT_FALSE(command->pickSelect(99, selected, false, false, nullptr));
}

TEST_F(FaceSelectionTest, RegionSelectionMatchesABruteForceProjection)
{
    Facetta::PolyHedronI* mesh = load(grids(5, {0.0, -1.0}));
    command->useTool(mesh);
    std::vector<std::int32_t> selected;
    const struct {
        double x0, y0, x1, y1;
        int type;
        int projection;
    } regions[] = {{0.5, 0.5, 2.5, 1.5, 1, 0}, {1.2, 1.1, 3.7, 4.3, 2, 0}, {0.25, 2.5, 4.75, 2.75, 1, 1}};
    for (const auto& r : regions) {
        command->clearSelection();
        setRegion({{float(r.x0), float(r.y0)}, {float(r.x1), float(r.y0)}, {float(r.x1), float(r.y1)},
                   {float(r.x0), float(r.y1)}},
                  r.type, r.projection);
        ASSERT_TRUE(command->regionSelect(selected, true, false, nullptr, false, nullptr));
        EXPECT_EQ(selected, bruteForce(*mesh, r.x0, r.y0, r.x1, r.y1)) << r.x0 << " " << r.y0;
        // Not through: only the nearest shell, the top grid.
        command->clearSelection();
        ASSERT_TRUE(command->regionSelect(selected, false, false, nullptr, false, nullptr));
        EXPECT_EQ(selected, bruteForce(*mesh, r.x0, r.y0, r.x1, r.y1, -0.5)) << r.x0 << " " << r.y0;
        // Visible only through the model: the bottom grid is hidden behind the top one.
        command->clearSelection();
        ASSERT_TRUE(command->regionSelect(selected, true, true, nullptr, false, nullptr));
        EXPECT_EQ(selected, bruteForce(*mesh, r.x0, r.y0, r.x1, r.y1, -0.5)) << r.x0 << " " << r.y0;
    }
    std::vector<double> points;
    double direction[3];
    ASSERT_TRUE(command->getSelectionInfo(points, direction));
    EXPECT_EQ(points.size(), 12u);
    EXPECT_NEAR(direction[2], -1.0, 1e-12);
}

TEST_F(FaceSelectionTest, RegionSelectionRefusesColourTypeAndShortOutlines)
{
    Facetta::PolyHedronI* mesh = load(grids(2, {0.0}));
    command->useTool(mesh);
    std::vector<std::int32_t> selected;
    setRegion({{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}}, 256);
    EXPECT_FALSE(command->regionSelect(selected, true, false, nullptr, false, nullptr));
    EXPECT_EQ(command->getCurrentSelectionSize(), 0u);
    setRegion({{0.5f, 0.5f}, {1.5f, 0.5f}}, 1);
    EXPECT_FALSE(command->regionSelect(selected, true, false, nullptr, false, nullptr));
    // A line (type 4) needs only two points and selects what the stroke crosses.
    setRegion({{0.5f, 0.5f}, {0.5f, 1.5f}}, 4);
    ASSERT_TRUE(command->regionSelect(selected, true, false, nullptr, false, nullptr));
    EXPECT_EQ(selected, bruteForce(*mesh, 0.5, 0.5, 0.5, 1.5));
    // Whole shells from a region: every face of the touched shell, with its seed.
    setRegion({{0.5f, 0.5f}, {0.7f, 0.5f}, {0.7f, 0.7f}}, 128);
    std::vector<std::int32_t> seeds;
    ASSERT_TRUE(command->regionSelect(selected, true, false, &seeds, false, nullptr));
    EXPECT_EQ(selected.size(), 8u);
    EXPECT_EQ(seeds.size(), 1u);
}

} // namespace
