// The repair road without a window, judged by peers: the broken model is
// checked by the polygon cleaner, its defects handed to the error list,
// repaired, the holes left filled by the hole filler, and the result
// exported as PLY and STL. CGAL reads the exports as polygon soups and
// judges them (one mesh, manifold, closed, free of self-intersections);
// assimp reads the counts and the box. Undo gives back the input, redo the
// repair. CGAL also counts the input's defects beside the cleaner's check.

#include "FakeWindow.h"
#include "RepairFixture.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "commands/cmdoPolyCleaner.h"
#include "errorlist/MyListRootNode.h"
#include "errorlist/cmdoErrorList.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/IO/polygon_soup_io.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#ifdef MESHBENCH_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;

struct Judgement {
    bool read = false;
    bool oneMesh = false;
    bool closed = false;
    std::size_t nonManifoldVertices = 0;
    bool selfIntersecting = true;
    std::size_t faces = 0;
    std::size_t borderCycles = 0;
};

// Reads a file as a polygon soup and judges it as CGAL does.
Judgement judge(const std::string& path, bool weld)
{
    Judgement j;
    std::vector<Point> points;
    std::vector<std::vector<std::size_t>> polygons;
    if (!CGAL::IO::read_polygon_soup(path, points, polygons))
        return j;
    j.read = true;
    // STL repeats the corners per triangle: they are welded first.
    if (weld)
        PMP::merge_duplicate_points_in_polygon_soup(points, polygons);
    j.faces = polygons.size();
    j.oneMesh = PMP::is_polygon_soup_a_polygon_mesh(polygons);
    Mesh mesh;
    if (!j.oneMesh) {
        PMP::orient_polygon_soup(points, polygons);
    }
    PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
    std::vector<Mesh::Halfedge_index> cycles;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(cycles));
    j.borderCycles = cycles.size();
    j.closed = CGAL::is_closed(mesh);
    std::vector<Mesh::Halfedge_index> pinched;
    PMP::non_manifold_vertices(mesh, std::back_inserter(pinched));
    j.nonManifoldVertices = pinched.size();
    j.selfIntersecting = PMP::does_self_intersect(mesh);
    return j;
}

struct Box {
    std::array<float, 3> lo{1e30f, 1e30f, 1e30f};
    std::array<float, 3> hi{-1e30f, -1e30f, -1e30f};
    unsigned faces = 0;
};

#ifdef MESHBENCH_HAVE_ASSIMP
Box assimpBox(const std::string& path)
{
    Box box;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (scene == nullptr)
        return box;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        box.faces += scene->mMeshes[m]->mNumFaces;
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v)
            for (int k = 0; k < 3; ++k) {
                box.lo[static_cast<std::size_t>(k)] = std::min(box.lo[static_cast<std::size_t>(k)], scene->mMeshes[m]->mVertices[v][k]);
                box.hi[static_cast<std::size_t>(k)] = std::max(box.hi[static_cast<std::size_t>(k)], scene->mMeshes[m]->mVertices[v][k]);
            }
    }
    return box;
}
#endif

void page(const std::string& control, const std::string& value)
{
    std::lock_guard<std::mutex> lock(fake::world().mutex);
    fake::world().controls[control] = value;
}

std::string control(const std::string& name)
{
    std::lock_guard<std::mutex> lock(fake::world().mutex);
    return fake::world().controls[name];
}

// Runs "exec" and, when a worker started, the events up to the command's
// re-initialisation.
bool runToEnd(StageBaseCommand1& command, const std::string& kind)
{
    {
        std::lock_guard<std::mutex> lock(fake::world().mutex);
        fake::world().posted.clear();
    }
    command.Action("exec", kind, false);
    if (!command.hasWorker())
        return false;
    fake::pump(command, [] { return fake::countPosted("#current.init") > 0; });
    return true;
}

// Writes the current model through the export command and its dialog.
std::string exportAs(const std::string& format, const std::string& file)
{
    const std::string path = (testmesh::scratch() / file).string();
    Actionhub* command = createCommandObject("Export");
    if (command == nullptr)
        return std::string();
    command->Action("init", "", false);
    page("menu1", format);
    page("radio1", "0");
    page("radio2", "1");
    fake::world().dialogAnswer = std::wstring(path.begin(), path.end());
    command->Action("exec", "", false);
    command->release();
    return path;
}

// The check looks for all three kinds; the repair leaves the holes to the
// hole filler.
const char* const kCheckOrders =
    "PolyNonManifoldOrder,PolySelfIntersectionOrder:true:0.0001:false,PolyHoleOrder:0:false:-1:false";
const char* const kRepairOrders = "PolyNonManifoldOrder,PolySelfIntersectionOrder:true:0.0001:false";

TEST(RepairRoadCgalPeerTest, CheckRepairFillExportUndoRedo)
{
    fake::reset();
    repairfixture::BrokenModelFacts facts;
    const repairfixture::Mesh broken = repairfixture::brokenModel(&facts);
    const std::string input = (testmesh::scratch() / "broken.stl").string();
    ASSERT_TRUE(repairfixture::writeStl(input, broken, true));
    ASSERT_TRUE(testsupport::openModel(input));
    Ioxen::CDAOPolyHedronI* original = meshbench::currentModel();

    // CGAL on the input: the holes and the self-intersections are there.
    const Judgement before = judge(input, true);
    ASSERT_TRUE(before.read);
    EXPECT_FALSE(before.closed);
    EXPECT_TRUE(before.selfIntersecting);
    EXPECT_EQ(before.borderCycles, static_cast<std::size_t>(facts.holes));

    auto* cleaner = static_cast<cmdoPolyCleaner*>(createCommandObject("PolyCleaner"));
    ASSERT_NE(cleaner, nullptr);
    auto* errors = static_cast<cmdoErrorList*>(createCommandObject("ErrorList"));
    ASSERT_NE(errors, nullptr);
    page("fn:getCleanOrder", kCheckOrders);
    page("maxNum_tempFig", "0");
    page("cln_tabnum", "1");
    cleaner->Action("updateParam", "changeTab,1", false);

    // The check: counters as the peer counts, history untouched.
    runToEnd(*cleaner, "c");
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original);
    EXPECT_EQ(control("pb5"), std::to_string(facts.holes));
    EXPECT_GE(std::stoi(control("pb4")), facts.nonManifoldEdges);
    EXPECT_GT(std::stoi(control("pb9")), 0);

    // The hand-over: one category per order, one row per defect.
    cleaner->Action("updateParam", "saveResult", false);
    errors->Action("updateParam", "ASSIGN_LISTDATA", false);
    ASSERT_EQ(errors->tree().getChildren().size(), 3u);
    const char* counters[3] = {"pb4", "pb9", "pb5"};
    const wchar_t* names[3] = {L"NonManifold", L"SelfIntersection", L"Hole"};
    for (int k = 0; k < 3; ++k) {
        bool found = false;
        for (fwBaseNode* node : errors->tree().getChildren()) {
            auto* group = dynamic_cast<MyListRootNode*>(node);
            if (group == nullptr || group->getData(1) != names[k])
                continue;
            found = true;
            const int expected = std::stoi(control(counters[k]));
            // The non-manifold count is vertices and edges, one row each.
            if (k != 0) {
                EXPECT_EQ(group->getChildren().size(), static_cast<std::size_t>(expected));
            }
        }
        EXPECT_TRUE(found);
    }

    // The repair: one new state, nothing of the repaired kinds left.
    page("fn:getCleanOrder", kRepairOrders);
    runToEnd(*cleaner, "");
    ASSERT_EQ(testsupport::historySize(), 2);
    Ioxen::CDAOPolyHedronI* repaired = meshbench::currentModel();
    EXPECT_NE(repaired, original);
    EXPECT_EQ(control("pa4"), "0");
    EXPECT_EQ(control("pa9"), "0");

    // The holes that are left, by the hole filler.
    auto* filler = static_cast<StageBaseCommand1*>(createCommandObject("HoleFiller"));
    ASSERT_NE(filler, nullptr);
    filler->Action("init", "", false);
    page("radio2", "2");
    filler->Action("updateParam", "selectAll", false);
    EXPECT_TRUE(runToEnd(*filler, ""));
    filler->release();
    ASSERT_EQ(testsupport::historySize(), 3);
    Ioxen::CDAOPolyHedronI* filled = meshbench::currentModel();

    // Exports judged by the peers.
    for (const auto& [format, file] : {std::pair<std::string, std::string>{"PLY", "repaired.ply"},
                                       std::pair<std::string, std::string>{"STL", "repaired.stl"}}) {
        SCOPED_TRACE(file);
        const std::string path = exportAs(format, file);
        const Judgement after = judge(path, format == "STL");
        ASSERT_TRUE(after.read);
        EXPECT_TRUE(after.oneMesh);
        EXPECT_EQ(after.nonManifoldVertices, 0u);
        EXPECT_TRUE(after.closed);
        EXPECT_FALSE(after.selfIntersecting);
#ifdef MESHBENCH_HAVE_ASSIMP
        const Box box = assimpBox(path);
        EXPECT_EQ(box.faces, after.faces);
        EXPECT_EQ(box.faces, static_cast<unsigned>(meshbench::currentModel()->GetPolyHedron()->getNumberOfFaces()));
        EXPECT_NEAR(box.lo[0], facts.sphereCentre[0] - facts.sphereRadius, 1e-3);
        EXPECT_NEAR(box.hi[0], facts.tinyAt[0] + facts.tinySize, 0.05);
#endif
    }

    // Undo back to the input: the export equals the input.
    while (testsupport::historyIndex() > 0)
        PolygonTestUndo("", false);
    EXPECT_EQ(meshbench::currentModel(), original);
    const Judgement undone = judge(exportAs("STL", "undone.stl"), true);
    EXPECT_EQ(undone.faces, before.faces);
    EXPECT_EQ(undone.borderCycles, before.borderCycles);
    EXPECT_TRUE(undone.selfIntersecting);
    // Redo to the repair, then to the filled model.
    PolygonTestRedo("", false);
    EXPECT_EQ(meshbench::currentModel(), repaired);
    PolygonTestRedo("", false);
    EXPECT_EQ(meshbench::currentModel(), filled);
    EXPECT_TRUE(judge(exportAs("STL", "redone.stl"), true).closed);

    errors->release();
    cleaner->release();
}

} // namespace
