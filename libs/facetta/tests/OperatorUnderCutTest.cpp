// Undercut faces against a base plane: pull direction from the side of the
// shell boundary, the angular allowance, growth only through undercut faces
// reached from the boundary, and refused input.

#include "SurfaceTestMeshes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>

#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace Facetta;
using surftest::MeshData;
using surftest::Point3;
using Ids = std::vector<std::int32_t>;

// Appends b's points and faces to a; b's first face id in the joint mesh.
std::int32_t append(MeshData& a, const MeshData& b) {
    const auto base = static_cast<std::int32_t>(a.points.size());
    const auto first = static_cast<std::int32_t>(a.faces.size());
    a.points.insert(a.points.end(), b.points.begin(), b.points.end());
    for (PolygonFaceS f : b.faces) {
        for (int k = 0; k < f.getNumberOfVertex(); ++k) f.mVtxId[k] += base;
        a.faces.push_back(f);
    }
    return first;
}

void flip(PolygonFaceS& f) { f.upsideDown(); }

Ids range(std::int32_t first, std::size_t count) {
    Ids out(count);
    std::iota(out.begin(), out.end(), first);
    return out;
}

// A flat 6 x 6 patch of unit cells at height z (faces up), the listed grid
// vertices raised by 3 so that the faces around them stand steep.
MeshData patch(double z, const std::vector<std::pair<int, int>>& raised = {}) {
    MeshData m = surftest::grid(6, 0, 0, 1, 1, [z](double, double) { return z; });
    for (const auto& [i, j] : raised) m.points[static_cast<std::size_t>(j * 7 + i)][2] += 3.0;
    return m;
}

MeshData turnedDown(MeshData m) {
    for (auto& f : m.faces) flip(f);
    return m;
}

// The faces of a patch that use one of the listed grid vertices, ascending.
Ids facesAround(const MeshData& m, const std::vector<std::pair<int, int>>& vertices) {
    Ids out;
    for (std::size_t f = 0; f < m.faces.size(); ++f)
        for (const auto& [i, j] : vertices) {
            const std::int32_t v = j * 7 + i;
            const auto& face = m.faces[f];
            if (face[0] == v || face[1] == v || face[2] == v) {
                out.push_back(static_cast<std::int32_t>(f));
                break;
            }
        }
    return out;
}

struct Scene {
    std::unique_ptr<PolyHedronI> mesh;
    std::vector<std::unique_ptr<PolyShellI>> owned;
    std::vector<PolyShellI*> shells;
};

// One mesh of the given parts, one shell per part (or per listed face set).
Scene scene(const std::vector<MeshData>& parts, std::vector<Ids> faceSets = {}) {
    MeshData all;
    std::vector<Ids> perPart;
    for (const auto& p : parts) perPart.push_back(range(append(all, p), p.faces.size()));
    if (faceSets.empty()) faceSets = perPart;
    Scene s;
    s.mesh = all.build();
    for (const auto& ids : faceSets) {
        s.owned.emplace_back(PolyShellI::createPolyShell(s.mesh.get(), ids, false));
        s.shells.push_back(s.owned.back().get());
    }
    return s;
}

TEST(CheckUnderCut, Cases) {
    const auto plane = Vectora::GeometricFactory::createGeoPlane(3, Point3(0, 0, 0), Point3(0, 0, 1));
    // Steep faces round a ridge from the rim inwards, and round an inner
    // peak that only flat faces surround.
    const std::vector<std::pair<int, int>> ridge{{0, 2}, {1, 2}, {2, 2}}, peak{{4, 4}};
    std::vector<std::pair<int, int>> both = ridge;
    both.insert(both.end(), peak.begin(), peak.end());
    const MeshData ridged = patch(1.0, both);
    const double steep = 1.0472;  // 60 degrees: faces tilted beyond 30 degrees count
    MeshData wall;  // upright strip in the plane x = 0, wholly above the base plane
    wall.points = {{0, 0, 1}, {0, 2, 1}, {0, 2, 3}, {0, 0, 3}};
    wall.faces = {{0, 1, 2}, {0, 2, 3}};
    MeshData touching = patch(1.0);
    touching.points[0][2] = 0.0;  // a rim corner on the plane
    const MeshData crossing = surftest::moved(patch(0.0), {1, 0, 0}, 0.3, {0, 0, 0});
    const MeshData ball = surftest::icoSphere(1.0, 1, {0, 0, 4});
    const std::size_t patchFaces = 72;
    struct Case {
        std::string name;
        std::vector<MeshData> parts;
        double angle;
        int status;
        std::vector<Ids> lists;
    };
    const std::vector<Case> cases{
        {"upAboveIsSound", {patch(1.0)}, 0.0, 0, {{}}},
        {"downAboveIsUndercut", {turnedDown(patch(1.0))}, 0.0, 0, {range(0, patchFaces)}},
        {"downBelowIsSound", {turnedDown(patch(-1.0))}, 0.0, 0, {{}}},
        {"upBelowIsUndercut", {patch(-1.0)}, 0.0, 0, {range(0, patchFaces)}},
        {"onlyWhatTheRimReaches", {ridged}, steep, 0, {facesAround(ridged, ridge)}},
        {"uprightWallWithoutAllowance", {wall}, 0.0, 0, {{}}},
        {"uprightWallWithAllowance", {wall}, 0.01, 0, {{0, 1}}},
        {"closedShell", {ball}, 0.0, 0, {{}}},
        {"rimTouchesPlane", {turnedDown(touching)}, 0.0, 1, {{}}},
        {"rimCrossesPlane", {turnedDown(crossing)}, 0.0, 1, {{}}},
        {"mixed", {ball, turnedDown(crossing), turnedDown(patch(1.0))}, 0.0, 1,
         {{}, {}, range(static_cast<std::int32_t>(ball.faces.size() + patchFaces), patchFaces)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = scene(c.parts);
        const double tol[2] = {1e-3, c.angle};
        int count = -5;
        std::vector<Ids> lists{{99}};
        EXPECT_EQ(PolyHedronOperator::checkUnderCut(s.shells, *plane, tol, count, &lists), c.status);
        EXPECT_EQ(lists, c.lists);
        std::size_t total = 0;
        Ids joined;
        for (const auto& l : c.lists) {
            total += l.size();
            joined.insert(joined.end(), l.begin(), l.end());
        }
        EXPECT_EQ(count, static_cast<int>(total));
        Ids faces{99};
        EXPECT_EQ(PolyHedronOperator::checkUnderCut(s.shells, *plane, tol, faces), total > 0);
        EXPECT_EQ(faces, joined);
    }
}

TEST(CheckUnderCut, GrowthStaysInsideEachShell) {
    // One downward patch split into two shells along a shared seam: every
    // face is undercut, and each shell reports only its own.
    const auto plane = Vectora::GeometricFactory::createGeoPlane(3, Point3(0, 0, 0), Point3(0, 0, 1));
    Ids left, right;
    for (std::int32_t f = 0; f < 72; ++f) ((f / 2) % 6 < 3 ? left : right).push_back(f);
    Scene s = scene({turnedDown(patch(1.0))}, {left, right});
    const double tol[2] = {0.0, 0.0};
    int count = 0;
    std::vector<Ids> lists;
    ASSERT_EQ(PolyHedronOperator::checkUnderCut(s.shells, *plane, tol, count, &lists), 0);
    EXPECT_EQ(lists, (std::vector<Ids>{left, right}));
    EXPECT_EQ(count, 72);
}

TEST(CheckUnderCut, RefusedInputWritesNothing) {
    const auto plane = Vectora::GeometricFactory::createGeoPlane(3, Point3(0, 0, 0), Point3(0, 0, 1));
    Scene s = scene({turnedDown(patch(1.0))});
    std::vector<PolyShellI*> withNull{s.shells[0], nullptr};
    const double negative[2] = {0.0, -0.1}, fine[2] = {0.0, 0.0};
    struct Case {
        std::string name;
        std::vector<PolyShellI*> shells;
        const double* tol;
    };
    const std::vector<Case> cases{
        {"noShell", {}, fine},
        {"negativeAngle", s.shells, negative},
        {"nullShell", withNull, fine},
        {"nullTolerance", s.shells, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int count = 7;
        std::vector<Ids> lists{{99}};
        EXPECT_EQ(PolyHedronOperator::checkUnderCut(c.shells, *plane, c.tol, count, &lists), -1);
        EXPECT_EQ(count, 7);
        EXPECT_EQ(lists, (std::vector<Ids>{{99}}));
        Ids faces{99};
        EXPECT_FALSE(PolyHedronOperator::checkUnderCut(c.shells, *plane, c.tol, faces));
        EXPECT_TRUE(faces.empty());
    }
}

} // namespace
