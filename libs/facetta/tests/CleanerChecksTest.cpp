// The check steps of the cleaning driver run through the driver: outer loops,
// normal orientation, short edges, small and skewed faces, non-manifold
// spots and sharp folds, each detected and corrected on a small mesh.
#include "CleanerTestMeshes.h"
#include "SharpFoldFixtures.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyInspectOrders.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/ResultPolyCleanerI.h>
#include <facetta/SharpFoldRemoverI.h>

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

using namespace cleanertest;
using namespace Facetta;

namespace {

using HolderPtr = std::unique_ptr<ResultPolyCleanerI>;
using IdSet = std::set<std::int32_t>;
using EdgeSet = std::set<PolyEdgeS>;

constexpr PolyInspectMode kDetect = PolyInspectMode::Detect;
constexpr PolyInspectMode kCorrect = PolyInspectMode::Correct;

HolderPtr runOrders(PolyHedronI& mesh, const std::vector<PolyInspectOrderI*>& orders) {
    std::unique_ptr<PolyCleanerI> cleaner(createCleaner());
    cleaner->setPolyHedron(&mesh);
    cleaner->addOrders(orders);
    return HolderPtr(cleaner->execute());
}

HolderPtr runOrder(PolyHedronI& mesh, PolyInspectOrderI* order) { return runOrders(mesh, {order}); }

// The count of a one-order run that must succeed.
int countOf(PolyHedronI& mesh, PolyInspectOrderI* order) {
    HolderPtr holder = runOrder(mesh, order);
    EXPECT_TRUE(holder && holder->getStatus() == 0 && holder->getNumberOfResults() == 1);
    return holder && holder->getResult(0) ? holder->getResult(0)->getNumber(nullptr) : -1;
}

IdSet idSet(const std::vector<std::int32_t>* ids) { return ids ? IdSet(ids->begin(), ids->end()) : IdSet{}; }
EdgeSet edgeSet(const std::vector<PolyEdgeS>* edges) {
    return edges ? EdgeSet(edges->begin(), edges->end()) : EdgeSet{};
}

// Face k (a, b, c) becomes (a, b, p); (b, c, p) and (c, a, p) are appended,
// p being a new last vertex.
Soup splitFace(Soup s, std::size_t k, const Point3& p) {
    const Ids f = s.faces[k];
    const auto v = static_cast<std::int32_t>(s.points.size());
    s.points.push_back(p);
    s.faces[k] = {f[0], f[1], v};
    s.faces.push_back({f[1], f[2], v});
    s.faces.push_back({f[2], f[0], v});
    return s;
}

// The 2 x 2 plate (faces 0 .. 7; face 0 is (0, 1, 4), 4 the middle vertex)
// with face 0 split at p: faces 8 = (1, 4, p) and 9 = (4, 0, p), p = vertex 9.
// Near the middle vertex, the edge 4-9 is short and faces 8 and 9 are small;
// near the middle of the diagonal 0-4, face 9 is a low cap on long edges.
Soup plateWithShortEdge() { return splitFace(plate(2), 0, Point3(1 - 0.006, 1 - 0.012, 0)); }
Soup plateWithCap() { return splitFace(plate(2), 0, Point3(0.5 + 0.007, 0.5 - 0.007, 0)); }

// The ids of every effective face, in id order.
std::vector<Ids> facesOf(const PolyHedronI& mesh) {
    std::vector<Ids> faces;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        faces.push_back(ids);
    }
    return faces;
}

// Whether b lists the ids of a from some start, in the same turning order.
bool sameTurn(const Ids& a, const Ids& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t s = 0; s < b.size(); ++s) {
        bool same = true;
        for (std::size_t i = 0; i < a.size() && same; ++i) same = a[i] == b[(s + i) % b.size()];
        if (same) return true;
    }
    return false;
}

} // namespace

TEST(CleanerChecks, OuterLoopsAreReportedAndNeverChanged) {
    struct Case {
        const char* name;
        Soup soup;
        PolyInspectMode mode;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {"closed cube", nmtest::cube(), kDetect, {}},
        {"plate", plate(2), kDetect, {8}},
        {"sphere with two holes", Sphere(6, 8).cut(1, 0, 1, 1).cut(3, 4, 1, 2).build(), kDetect, {4, 6}},
        {"sphere with two holes, correct", Sphere(6, 8).cut(1, 0, 1, 1).cut(3, 4, 1, 2).build(), kCorrect, {4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.soup.mesh();
        const std::vector<Ids> before = facesOf(*mesh);
        auto* order = new PolyOuterLoopOrder();
        order->setMode(c.mode);
        HolderPtr holder = runOrder(*mesh, order);
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        const PolyInspectResultI& result = *holder->getResult(0);
        EXPECT_EQ(result.identity(), PolyInspectionItem::OuterLoop);
        EXPECT_EQ(result.getNumber(nullptr), static_cast<int>(c.sizes.size()));
        std::vector<int> sizes;
        for (const PolyLoopI* loop : *result.getLoops()) sizes.push_back(loop->getNumberOfVertices());
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(facesOf(*mesh), before);
    }
}

namespace {

// Sphere(6, 8) (80 faces) with the listed faces turned over; optionally a
// copy of face 40 laid on it back to back (face 80), and optionally a
// separate shell of one triangle and an exact copy of it (the two run their
// shared edges the same way, so the orientation check lists the copy).
struct OrientationFixture {
    Soup original = Sphere(6, 8).build();
    Soup soup = original;
    std::int32_t loneCopy = -1;

    OrientationFixture(const Ids& flipped, bool backToBack, bool loneDuplicate) {
        for (std::int32_t f : flipped) std::reverse(soup.faces[f].begin(), soup.faces[f].end());
        if (backToBack) {
            Ids copy = original.faces[40];
            std::reverse(copy.begin(), copy.end());
            soup.faces.push_back(copy);
        }
        if (loneDuplicate) {
            const auto base = static_cast<std::int32_t>(soup.points.size());
            soup.points.insert(soup.points.end(), {Point3(3, 0, 0), Point3(4, 0, 0), Point3(3, 1, 0)});
            soup.faces.push_back({base, base + 1, base + 2});
            loneCopy = static_cast<std::int32_t>(soup.faces.size());
            soup.faces.push_back({base, base + 1, base + 2});
        }
    }
};

} // namespace

TEST(CleanerChecks, NormalOrientation) {
    struct Case {
        const char* name;
        Ids flipped;
        bool backToBack;
        bool loneDuplicate;
    };
    const Case cases[] = {
        {"consistent sphere", {}, false, false},
        {"three faces turned", {10, 11, 57}, false, false},
        {"turned faces and a face laid back to back", {10, 11, 57}, true, false},
        // The copy the correction deletes is on the list of faces to turn.
        {"turned faces and a doubled lone triangle", {10, 11, 57}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrientationFixture fixture(c.flipped, c.backToBack, c.loneDuplicate);
        IdSet listed(c.flipped.begin(), c.flipped.end());
        if (c.loneDuplicate) listed.insert(fixture.loneCopy);

        auto mesh = fixture.soup.mesh();
        HolderPtr detected = runOrder(*mesh, new PolyNrmOrientationOrder(kDetect));
        ASSERT_TRUE(detected);
        ASSERT_EQ(detected->getStatus(), 0);
        EXPECT_EQ(detected->getResult(0)->getNumber(nullptr), static_cast<int>(listed.size()));
        EXPECT_EQ(idSet(detected->getResult(0)->getFaces()), listed);
        EXPECT_EQ(facesOf(*mesh), fixture.soup.faces) << "detection changes nothing";

        HolderPtr corrected = runOrder(*mesh, new PolyNrmOrientationOrder(kCorrect));
        ASSERT_TRUE(corrected);
        ASSERT_EQ(corrected->getStatus(), 0);
        EXPECT_EQ(idSet(corrected->getResult(0)->getFaces()), listed) << "the result keeps what was found";
        // The sphere is back as it was made; the copies are gone.
        for (std::int32_t f = 0; f < 80; ++f) {
            Ids ids;
            ASSERT_EQ(mesh->getVerticesOfFace(f, ids, true), 0);
            EXPECT_TRUE(sameTurn(ids, fixture.original.faces[f])) << "face " << f;
        }
        EXPECT_EQ(mesh->getNumberOfFaces(), 80 + (c.loneDuplicate ? 1 : 0));
        if (c.loneDuplicate) {
            EXPECT_FALSE(mesh->isEffectiveFace(fixture.loneCopy));
        }
        EXPECT_EQ(countOf(*mesh, new PolyNrmOrientationOrder(kDetect)), 0);
    }
}

namespace {

// An order over a fixture and what the driver makes of it. Lists not
// checked are left empty in the expectation.
struct QualityCase {
    const char* name;
    std::function<Soup()> soup;
    std::function<PolyInspectOrderI*()> order;
    int status;
    int count;
    int facesAfter;
    IdSet faces = {};
    EdgeSet edges = {};
    IdSet affectedAtLeast = {};
};

void runQualityCase(const QualityCase& c) {
    SCOPED_TRACE(c.name);
    auto mesh = c.soup().mesh();
    const std::vector<Ids> before = facesOf(*mesh);
    PolyInspectOrderI* order = c.order();
    const PolyInspectMode mode = order->getMode();
    const PolyInspectionItem item = order->identity();
    const double threshold = order->getThreshold();
    HolderPtr holder = runOrder(*mesh, order);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->getStatus(), c.status);
    EXPECT_EQ(mesh->getNumberOfFaces(), c.facesAfter);
    if (c.status != 0) {
        EXPECT_EQ(holder->getNumberOfResults(), 0);
        EXPECT_EQ(facesOf(*mesh), before);
        return;
    }
    const PolyInspectResultI& result = *holder->getResult(0);
    EXPECT_EQ(result.identity(), item);
    EXPECT_EQ(result.getNumber(nullptr), c.count);
    if (item != PolyInspectionItem::ShortEdge) {
        EXPECT_EQ(idSet(result.getFaces()), c.faces);
    } else {
        EXPECT_EQ(edgeSet(result.getEdges()), c.edges);
    }
    const IdSet affected = idSet(result.getAffectedFaces());
    EXPECT_TRUE(std::includes(affected.begin(), affected.end(), c.affectedAtLeast.begin(), c.affectedAtLeast.end()));
    if (mode == kDetect) {
        EXPECT_EQ(facesOf(*mesh), before);
        return;
    }
    for (std::int32_t f : affected) EXPECT_TRUE(mesh->isEffectiveFace(f));
    // Nothing of the kind is left.
    PolyInspectOrderI* again = nullptr;
    if (item == PolyInspectionItem::ShortEdge) again = new PolyShortEdgeOrder(kDetect, threshold);
    if (item == PolyInspectionItem::SmallFace) again = new PolySmallFaceOrder(kDetect, threshold);
    if (item == PolyInspectionItem::SkewedFace) again = new PolySkewedFaceOrder(kDetect, threshold);
    ASSERT_TRUE(again);
    EXPECT_EQ(countOf(*mesh, again), 0);
}

} // namespace

TEST(CleanerChecks, ShortEdges) {
    const QualityCase cases[] = {
        {"found",
         plateWithShortEdge,
         [] { return new PolyShortEdgeOrder(kDetect, 0.05); },
         0,
         1,
         10,
         {},
         {PolyEdgeS(4, 9)},
         {8, 9}},
        {"none as short as the threshold", plateWithShortEdge, [] { return new PolyShortEdgeOrder(kDetect, 0.01); }, 0,
         0, 10},
        // The collapse takes the two faces on the edge.
        {"collapsed", plateWithShortEdge, [] { return new PolyShortEdgeOrder(kCorrect, 0.05); }, 0, 1, 8},
        {"negative threshold", plateWithShortEdge, [] { return new PolyShortEdgeOrder(kDetect, -1.0); }, -1, 0, 10},
        {"negative threshold, correct", plateWithShortEdge, [] { return new PolyShortEdgeOrder(kCorrect, -1.0); }, -1,
         0, 10},
    };
    for (const QualityCase& c : cases) runQualityCase(c);
}

TEST(CleanerChecks, SmallFaces) {
    const QualityCase cases[] = {
        {"faces on a short edge",
         plateWithShortEdge,
         [] { return new PolySmallFaceOrder(kDetect, 0.05); },
         0,
         2,
         10,
         {8, 9}},
        {"a low cap", plateWithCap, [] { return new PolySmallFaceOrder(kDetect, 0.05); }, 0, 1, 10, {9}, {}, {1}},
        {"nothing that small", plateWithCap, [] { return new PolySmallFaceOrder(kDetect, 0.005); }, 0, 0, 10},
        {"short edge removed", plateWithShortEdge, [] { return new PolySmallFaceOrder(kCorrect, 0.05); }, 0, 2, 8},
        {"short edge removed, angle 170", plateWithShortEdge,
         [] { return new PolySmallFaceOrder(kCorrect, 0.05, 170.0); }, 0, 2, 8},
        {"negative threshold, correct", plateWithCap, [] { return new PolySmallFaceOrder(kCorrect, -1.0); }, -9, 0, 10},
    };
    for (const QualityCase& c : cases) runQualityCase(c);
}

TEST(CleanerChecks, SmallFaceAngleReachesTheRemoval) {
    struct Case {
        double angle;
        bool passed;
    };
    for (const Case& c : {Case{180.0, false}, Case{170.0, true}}) {
        SCOPED_TRACE(c.angle);
        auto mesh = plateWithCap().mesh();
        Numerix::LogCapture capture("Facetta::PolyHedronOperator::removeSmallFace", 0);
        HolderPtr holder = runOrder(*mesh, new PolySmallFaceOrder(kCorrect, 0.05, c.angle));
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getStatus(), 0);
        EXPECT_EQ(capture.contains(L"DihedralAngle= 170"), c.passed);
        EXPECT_EQ(capture.contains(L"enter removeSmallFace: threshold= 0.05, size of targetface= 0"), !c.passed);
    }
}

TEST(CleanerChecks, SkewedFaces) {
    const QualityCase cases[] = {
        {"a low cap", plateWithCap, [] { return new PolySkewedFaceOrder(kDetect, 0.05); }, 0, 1, 10, {9}, {}, {1}},
        {"none that skewed", plateWithCap, [] { return new PolySkewedFaceOrder(kDetect, 0.001); }, 0, 0, 10},
        // The cap's long edge is flipped with the face across it.
        {"repaired", plateWithCap, [] { return new PolySkewedFaceOrder(kCorrect, 0.05); }, 0, 1, 10},
        {"negative threshold", plateWithCap, [] { return new PolySkewedFaceOrder(kCorrect, -1.0); }, -1, 0, 10},
    };
    for (const QualityCase& c : cases) runQualityCase(c);
}

namespace {

// Effective vertices that are not at a point of the soup (moved copies).
int movedVertices(const PolyHedronI& mesh, const Soup& soup) {
    int moved = 0;
    const PointCloudI* cloud = mesh.getPointCloudI();
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        if (mesh.isIsolatedVertex(v)) continue;
        const double* p = cloud->getPointerOfPoint(v);
        const bool atPoint = std::any_of(soup.points.begin(), soup.points.end(),
                                         [&](const Point3& q) { return q[0] == p[0] && q[1] == p[1] && q[2] == p[2]; });
        moved += atPoint ? 0 : 1;
    }
    return moved;
}

Soup withLoneTriangle(const Soup& soup) {
    Soup lone;
    lone.points = {Point3(5, 5, 5), Point3(6, 5, 5), Point3(5, 6, 5)};
    lone.faces = {{0, 1, 2}};
    return apart({soup, lone});
}

} // namespace

TEST(CleanerChecks, NonManifold) {
    using Adjust = PolyNonManifoldAdjustMode;
    struct Case {
        const char* name;
        Soup soup;
        PolyInspectMode mode;
        Adjust adjust;
        int status;
        int edges;
        int vertices;
        int moved;
        int facesAfter;
    };
    // The shared edge is long against the others: it is cut, not repaired
    // as an isolated edge.
    const Soup edgeShared = nmtest::tetrahedraSharingEdge(4.0);
    const Soup vertexShared = nmtest::tetrahedraSharingVertex(2);
    const Case cases[] = {
        {"singular edge", edgeShared, kDetect, Adjust::NmAdjustAllCopies, 0, 1, 0, 0, 8},
        {"singular vertex", vertexShared, kDetect, Adjust::NmAdjustNone, 0, 0, 1, 0, 8},
        // Copies stay where their sources are without adjustment.
        {"vertex cut, no adjustment", vertexShared, kCorrect, Adjust::NmAdjustNone, 0, 0, 1, 0, 8},
        {"vertex cut, singular copies moved", vertexShared, kCorrect, Adjust::NmAdjustSingularCopies, 0, 0, 1, 2, 8},
        {"vertex cut, all copies moved", vertexShared, kCorrect, Adjust::NmAdjustAllCopies, 0, 0, 1, 2, 8},
        // The ends of a singular edge are not singular vertices: only the
        // adjustment of every copy moves them.
        {"edge cut, no adjustment", edgeShared, kCorrect, Adjust::NmAdjustNone, 0, 1, 0, 0, 8},
        {"edge cut, singular copies moved", edgeShared, kCorrect, Adjust::NmAdjustSingularCopies, 0, 1, 0, 0, 8},
        {"edge cut, all copies moved", edgeShared, kCorrect, Adjust::NmAdjustAllCopies, 0, 1, 0, 4, 8},
        // The lone triangle goes with the orphaned shells after a cut only.
        {"cut, then orphans removed", withLoneTriangle(vertexShared), kCorrect, Adjust::NmAdjustNone, 0, 0, 1, 0, 8},
        {"manifold: nothing cut, nothing removed", withLoneTriangle(nmtest::cube()), kCorrect,
         Adjust::NmAdjustSingularCopies, 0, 0, 0, 0, 13},
        {"unknown adjustment", vertexShared, kCorrect, static_cast<Adjust>(7), -1, 0, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.soup.mesh();
        HolderPtr holder = runOrder(*mesh, new PolyNonManifoldOrder(c.mode, 0.01, c.adjust));
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getStatus(), c.status);
        EXPECT_EQ(mesh->getNumberOfFaces(), c.facesAfter);
        EXPECT_EQ(movedVertices(*mesh, c.soup), c.moved);
        if (c.status != 0) {
            EXPECT_EQ(holder->getNumberOfResults(), 0);
            EXPECT_EQ(facesOf(*mesh), c.soup.faces);
            continue;
        }
        const PolyInspectResultI& result = *holder->getResult(0);
        EXPECT_EQ(result.getNumber(nullptr), c.edges + c.vertices);
        EXPECT_EQ(static_cast<int>(result.getEdges()->size()), c.edges);
        EXPECT_EQ(static_cast<int>(result.getVertices()->size()), c.vertices);
        if (c.mode == kDetect) {
            EXPECT_EQ(facesOf(*mesh), c.soup.faces);
        } else {
            EXPECT_EQ(countOf(*mesh, new PolyNonManifoldOrder(kDetect, 0.01, c.adjust)), 0);
        }
    }
}

namespace {

Soup asSoup(const foldtest::Soup& s) { return Soup{s.points, s.faces}; }

// The sorted vertex ids of each fold line, sorted.
std::set<Ids> foldIds(const PolyInspectResultI& result, const PolyHedronI& mesh) {
    std::set<Ids> lines;
    for (const PolyLineI* line : *result.getPolyLines()) {
        EXPECT_EQ(line->getPointCloudI(), mesh.getPointCloudI());
        Ids ids = foldtest::idsOf(line);
        std::sort(ids.begin(), ids.end());
        lines.insert(ids);
    }
    return lines;
}

Ids pleatLine(int line) {
    Ids ids;
    for (int j = 0; j < 6; ++j) ids.push_back(foldtest::pleatVertex(6, line, j));
    return ids;
}

// The folds a fresh remover finds in the mesh.
int foldsLeft(PolyHedronI& mesh) {
    std::unique_ptr<SharpFoldRemoverI> remover(createSharpFoldRemover());
    remover->setPolyHedron(mesh);
    int count = -1;
    remover->detect(count);
    return count;
}

} // namespace

TEST(CleanerChecks, SharpFoldsDetected) {
    struct Case {
        const char* name;
        Soup soup;
        int detectMode;
        int count;
        std::set<Ids> lines;
    };
    const Case cases[] = {
        {"pleat", asSoup(foldtest::pleat(6)), 2, 2, {pleatLine(1), pleatLine(2)}},
        {"valley, concave only", asSoup(foldtest::foldedPair(20.0, true)), 0, 1, {{0, 1}}},
        {"valley, convex only", asSoup(foldtest::foldedPair(20.0, true)), 1, 0, {}},
        {"plate", plate(2), 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.soup.mesh();
        HolderPtr holder = runOrder(*mesh, new PolySharpFoldOrder(kDetect, c.detectMode, 150.0, true));
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        const PolyInspectResultI& result = *holder->getResult(0);
        EXPECT_EQ(result.getNumber(nullptr), c.count);
        EXPECT_EQ(foldIds(result, *mesh), c.lines);
        EXPECT_EQ(facesOf(*mesh), c.soup.faces);
    }
}

TEST(CleanerChecks, SharpFoldsCorrectedReportTheFoldsLeft) {
    // Two pleats side by side: four folds, all unfolded.
    {
        const Soup soup = apart({asSoup(foldtest::pleat(6)), asSoup(foldtest::pleat(6)).moved(Point3(0, 5, 0))});
        auto mesh = soup.mesh();
        ASSERT_EQ(foldsLeft(*mesh), 4);
        HolderPtr holder = runOrder(*mesh, new PolySharpFoldOrder(kCorrect, 2, 150.0, true));
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), 0);
        EXPECT_TRUE(holder->getResult(0)->getPolyLines()->empty());
        EXPECT_EQ(foldsLeft(*mesh), 0);
        EXPECT_LT(mesh->getNumberOfFaces(), 60);
    }
    // One pass without iteration: whatever is left is reported.
    {
        auto mesh = foldtest::pleat(6).mesh();
        HolderPtr holder = runOrder(*mesh, new PolySharpFoldOrder(kCorrect, 2, 150.0, false));
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), foldsLeft(*mesh));
    }
    // Every collapse refused: the one fold found is still there.
    {
        foldtest::RefusingMesh mesh(0);
        mesh.fill(foldtest::foldedPair(20.0, true));
        HolderPtr holder = runOrder(mesh, new PolySharpFoldOrder(kCorrect, 2, 150.0, true));
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), 1);
        EXPECT_GT(mesh.calls, 0);
        EXPECT_EQ(mesh.getNumberOfFaces(), 2);
    }
    // Nothing found: no correction runs.
    {
        foldtest::RefusingMesh mesh(0);
        mesh.fill(foldtest::foldedPair(20.0, true));
        HolderPtr holder = runOrder(mesh, new PolySharpFoldOrder(kCorrect, 1, 150.0, true));
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), 0);
        EXPECT_EQ(mesh.calls, 0);
    }
}

TEST(CleanerChecks, SharpFoldSettingsRefused) {
    struct Case {
        int detectMode;
        double angle;
    };
    for (const Case& c : {Case{3, 150.0}, Case{2, 180.0}, Case{0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.detectMode << " " << c.angle);
        auto mesh = foldtest::pleat(6).mesh();
        Numerix::LogCapture capture(nullptr, 0);
        HolderPtr holder = runOrder(*mesh, new PolySharpFoldOrder(kCorrect, c.detectMode, c.angle, true));
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getStatus(), -1);
        EXPECT_EQ(holder->getNumberOfResults(), 0);
        EXPECT_EQ(mesh->getNumberOfFaces(), 30);
        EXPECT_TRUE(capture.contains(L"PolyCleaner::chkSharpFold->SharpFoldRemoverI::setMode. status= -1"));
    }
}

TEST(CleanerChecks, TraceLines) {
    struct Case {
        const char* name;
        std::function<Soup()> soup;
        std::function<PolyInspectOrderI*()> order;
        std::vector<const wchar_t*> lines;
    };
    const Case cases[] = {
        {"outer loop",
         [] { return plate(2); },
         [] { return new PolyOuterLoopOrder(); },
         {L"PolyCleaner::chkOuterLoop: num= 1"}},
        {"orientation",
         [] { return OrientationFixture({10}, false, false).soup; },
         [] { return new PolyNrmOrientationOrder(kDetect); },
         {L"PolyCleaner::chkNrmOrientation: num= 1"}},
        {"short edge",
         plateWithShortEdge,
         [] { return new PolyShortEdgeOrder(kCorrect, 0.05); },
         {L"PolyCleaner::chkShortEdge: mode= correct, threshold= 0.05, num= 1"}},
        {"small face",
         plateWithCap,
         [] { return new PolySmallFaceOrder(kDetect, 0.05); },
         {L"PolyCleaner::chkSmallFace: mode= detect, threshold= 0.05, num= 1"}},
        {"skewed face",
         plateWithCap,
         [] { return new PolySkewedFaceOrder(kDetect, 0.05); },
         {L"PolyCleaner::chkSkewedFace: mode= detect, asprctratio= 0.05, num= 1"}},
        {"non-manifold",
         [] { return nmtest::twoCubesSharingEdge(); },
         [] { return new PolyNonManifoldOrder(kDetect, 0.01, PolyNonManifoldAdjustMode::NmAdjustNone); },
         {L"PolyCleaner::chkNonManifold: eps=0.01, num= 1"}},
        {"sharp fold",
         [] { return asSoup(foldtest::pleat(6)); },
         [] { return new PolySharpFoldOrder(kDetect, 2, 150.0, true); },
         {L"convex[0]: 6 vertices,  open", L"concave[0]: 6 vertices,  open", L"PolyCleaner::chkSharpFold: num= 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.soup().mesh();
        Numerix::LogCapture capture("Facetta::PolyCleaner::chk*", 0);
        HolderPtr holder = runOrder(*mesh, c.order());
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getStatus(), 0);
        for (const wchar_t* line : c.lines) EXPECT_TRUE(capture.contains(line)) << line;
    }
}

TEST(CleanerChecks, SharpFoldProgressStaysInTheOrdersShare) {
    // Band (0, 90), three orders: the fold order's share is 30 to 60.
    auto mesh = foldtest::pleat(6).mesh();
    TestSink sink;
    SinkScope scope(&sink);
    std::unique_ptr<PolyCleanerI> cleaner(createCleaner());
    cleaner->setPolyHedron(mesh.get());
    cleaner->setProgressRange(0.0, 90.0);
    cleaner->addOrders(
        {new PolyOuterLoopOrder(), new PolySharpFoldOrder(kCorrect, 2, 150.0, true), new PolyOuterLoopOrder()});
    HolderPtr holder(cleaner->execute());
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->getStatus(), 0);
    ASSERT_GT(sink.reports.size(), 4u) << "the remover reports too";
    EXPECT_EQ(sink.reports.front(), 30);
    EXPECT_EQ(sink.reports.back(), 90);
    // The remover's detection and its correction each run over the share.
    for (std::size_t i = 1; i + 2 < sink.reports.size(); ++i) {
        EXPECT_GE(sink.reports[i], 30);
        EXPECT_LE(sink.reports[i], 60);
    }
    EXPECT_EQ(sink.reports[sink.reports.size() - 2], 60);
}

TEST(CleanerChecks, StopRequestEndsTheStep) {
    struct Case {
        const char* name;
        std::function<Soup()> soup;
        std::function<PolyInspectOrderI*()> order;
        // The skewed-face repair asks after each repair: the first is kept.
        bool editedFirst = false;
    };
    const Case cases[] = {
        {"orientation", [] { return OrientationFixture({10}, false, false).soup; },
         [] { return new PolyNrmOrientationOrder(kCorrect); }},
        {"short edge", plateWithShortEdge, [] { return new PolyShortEdgeOrder(kCorrect, 0.05); }},
        {"small face", plateWithShortEdge, [] { return new PolySmallFaceOrder(kCorrect, 0.05); }},
        {"skewed face", plateWithCap, [] { return new PolySkewedFaceOrder(kCorrect, 0.05); }, true},
        {"non-manifold", [] { return nmtest::tetrahedraSharingVertex(2); },
         [] { return new PolyNonManifoldOrder(kCorrect, 0.01, PolyNonManifoldAdjustMode::NmAdjustNone); }},
        {"sharp fold", [] { return asSoup(foldtest::pleat(6)); },
         [] { return new PolySharpFoldOrder(kCorrect, 2, 150.0, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Soup soup = c.soup();
        auto mesh = soup.mesh();
        TestSink sink;
        sink.stop = true;
        SinkScope scope(&sink);
        HolderPtr holder = runOrders(*mesh, {c.order(), new PolyOuterLoopOrder()});
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getStatus(), 256);
        EXPECT_EQ(holder->getNumberOfResults(), 0);
        EXPECT_EQ(facesOf(*mesh) == soup.faces, !c.editedFirst);
    }
}
