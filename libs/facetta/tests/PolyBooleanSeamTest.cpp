// Seam steps of the ear-clipping boolean: welding the operand part onto the
// base part with the darker seam colour, and the repair near the seam.
#include "CleanerTestMeshes.h"
#include "HoleFillTestMeshes.h"
#include "boolean/PolyBoolean.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

using cleanertest::Soup;
using Facetta::PointAttributeU;
using Facetta::PolyBoolean;
using Facetta::PolyEdgeS;
using Facetta::PolyHedronI;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Colour = std::array<float, 4>;

constexpr std::int32_t kColour = 10001;
constexpr double kTol = 0.01;

PointAttributeU value(const Colour& c) {
    PointAttributeU v{};
    std::copy(c.begin(), c.end(), v.fValue);
    return v;
}

Colour colourOf(const PolyHedronI& mesh, std::int32_t v) {
    PointAttributeU a{};
    EXPECT_EQ(mesh.getPointCloudI()->getAttribute(v, kColour, a, true), 0) << "vertex " << v;
    return {a.fValue[0], a.fValue[1], a.fValue[2], a.fValue[3]};
}

void enableColour(PolyHedronI& mesh, const Colour& initial) {
    const PointAttributeU init = value(initial);
    ASSERT_EQ(mesh.getPointCloudI()->enableAttribute(kColour, &init), 0);
}

void setColour(PolyHedronI& mesh, std::int32_t v, const Colour& c) {
    ASSERT_EQ(mesh.getPointCloudI()->setAttribute(v, kColour, value(c), true), 0);
}

float luminance(const Colour& c) {
    return std::min(1.0f, 0.298912f * c[0] + 0.586611f * c[1] + 0.114478f * c[2]);
}

// Two unit columns of two squares, x0 to x0 + 1 and y from 0 to 2; vertex
// (x0 + i, y) is 2y + i. The right column (odd ids) or the left one (even
// ids) is the seam.
Soup column(double x0) {
    Soup s;
    for (int y = 0; y <= 2; ++y)
        for (int i = 0; i <= 1; ++i) s.points.emplace_back(x0 + i, y, 0.0);
    s.faces = {{0, 1, 3}, {0, 3, 2}, {2, 3, 5}, {2, 5, 4}};
    return s;
}

// Base part left of x = 1, operand part right of it, with the section edges
// of both passes along x = 1.
struct SeamPair {
    MeshPtr base = column(0.0).mesh();
    MeshPtr operand = column(1.0).mesh();
    PolyBoolean boolean;
    static constexpr std::int32_t baseSeam[3] = {1, 3, 5};
    static constexpr std::int32_t operandSeam[3] = {0, 2, 4};

    SeamPair() {
        boolean.setTolerance(kTol);
        boolean.sectionEdgesForTest(0) = {PolyEdgeS(1, 3), PolyEdgeS(3, 5)};
        boolean.sectionEdgesForTest(1) = {PolyEdgeS(0, 2), PolyEdgeS(2, 4)};
    }
};

int effectivePoints(const PolyHedronI& mesh) { return mesh.getPointCloudI()->getNumberOfEffectivePoints(); }

int boundaryEdges(const PolyHedronI& mesh) {
    std::set<PolyEdgeS> edges;
    EXPECT_EQ(mesh.getExteriorEdges(edges), 0);
    return static_cast<int>(edges.size());
}

// The vertex of the mesh at exactly the point; -1 when none.
std::int32_t vertexAt(const PolyHedronI& mesh, const Point3& p) {
    const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    for (std::int32_t v = 0; v < cloud.getNumberOfPointSlots(); ++v) {
        Point3 q;
        if (cloud.isEffectivePoint(v) && mesh.getCoordinatesOfPoint(v, q) == 0 && q == p) return v;
    }
    return -1;
}

struct ColourRuleCase {
    const char* name;
    Colour base, operand;
    bool operandWins;
};

TEST(PolyBooleanMerge, SeamTakesTheDarkerColour) {
    const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
    const ColourRuleCase cases[] = {
        {"darker operand wins", {0.8f, 0.8f, 0.8f, 1.0f}, {0.2f, 0.3f, 0.1f, 0.25f}, true},
        {"darker base stays", {0.1f, 0.1f, 0.1f, 0.5f}, {0.9f, 0.2f, 0.4f, 1.0f}, false},
        // Capped luminance: every colour below is exactly as bright as 1.
        {"tie, lower red wins", {1.2f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.2f, 1.0f, 0.5f}, true},
        {"tie, higher red loses", {1.0f, 1.2f, 1.0f, 1.0f}, {1.2f, 1.0f, 1.0f, 0.5f}, false},
        {"tie, equal red, lower green wins", {1.0f, 1.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.2f, 0.5f}, true},
        {"tie, equal red and green, higher blue loses", {1.0f, 1.1f, 1.0f, 1.0f}, {1.0f, 1.1f, 1.2f, 0.5f}, false},
        {"identical colours", {1.0f, 1.0f, 1.0f, 0.75f}, {1.0f, 1.0f, 1.0f, 0.75f}, true},
    };
    for (const ColourRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).rfind("tie", 0) == 0) {
            ASSERT_EQ(luminance(c.base), luminance(c.operand));
        }
        SeamPair pair;
        enableColour(*pair.base, white);
        enableColour(*pair.operand, white);
        for (std::int32_t v : SeamPair::baseSeam) setColour(*pair.base, v, c.base);
        for (std::int32_t v : SeamPair::operandSeam) setColour(*pair.operand, v, c.operand);
        const Colour otherSide{0.3f, 0.6f, 0.9f, 1.0f};
        setColour(*pair.operand, 1, otherSide);

        ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
        EXPECT_EQ(effectivePoints(*pair.base), 9);
        EXPECT_EQ(pair.base->getNumberOfFaces(), 8);
        EXPECT_EQ(boundaryEdges(*pair.base), 8);
        const Colour expected = c.operandWins ? c.operand : c.base;
        for (std::int32_t v : SeamPair::baseSeam) EXPECT_EQ(colourOf(*pair.base, v), expected) << "vertex " << v;
        // The operand's own vertices arrive with their colours.
        EXPECT_EQ(colourOf(*pair.base, vertexAt(*pair.base, Point3(2.0, 0.0, 0.0))), otherSide);
        // The operand keeps its faces and vertices.
        EXPECT_EQ(pair.operand->getNumberOfFaces(), 4);
        EXPECT_EQ(effectivePoints(*pair.operand), 6);
    }
}

TEST(PolyBooleanMerge, WithoutColoursNothingIsEnabledAndTheSeamIsWelded) {
    SeamPair pair;
    ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
    EXPECT_FALSE(pair.base->getPointCloudI()->isEnabledAttribute(kColour));
    EXPECT_FALSE(pair.operand->getPointCloudI()->isEnabledAttribute(kColour));
    EXPECT_EQ(effectivePoints(*pair.base), 9);
    EXPECT_EQ(boundaryEdges(*pair.base), 8);
    EXPECT_EQ(cleanertest::boundaryLoopSizes(*pair.base), std::vector<int>{8});
}

// An operand seam vertex off the base seam by more than half the tolerance
// neither takes part in the colour choice nor gets welded.
TEST(PolyBooleanMerge, OperandSeamVertexBeyondHalfTheTolerance) {
    struct Case {
        double shift;
        bool welded;
    };
    const Colour light{0.9f, 0.9f, 0.9f, 1.0f}, dark{0.1f, 0.2f, 0.1f, 0.4f};
    for (const Case c : {Case{0.4 * kTol, true}, Case{0.6 * kTol, false}}) {
        SCOPED_TRACE(c.shift);
        SeamPair pair;
        const Point3 moved(1.0 + c.shift, 1.0, 0.0);
        ASSERT_EQ(pair.operand->getPointCloudI()->setCoordinatesOfPoint(2, moved, true), 0);
        enableColour(*pair.base, light);
        enableColour(*pair.operand, dark);
        ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
        EXPECT_EQ(colourOf(*pair.base, 1), dark);
        EXPECT_EQ(colourOf(*pair.base, 5), dark);
        EXPECT_EQ(colourOf(*pair.base, 3), c.welded ? dark : light);
        EXPECT_EQ(effectivePoints(*pair.base), c.welded ? 9 : 10);
        const std::int32_t copy = vertexAt(*pair.base, moved);
        EXPECT_EQ(copy >= 0, !c.welded);
        if (copy >= 0) {
            EXPECT_EQ(colourOf(*pair.base, copy), dark);
        }
    }
}

TEST(PolyBooleanMerge, ColourOnOneSideOnly) {
    const Colour initial{0.7f, 0.7f, 0.7f, 1.0f}, dark{0.0f, 0.0f, 0.1f, 1.0f};
    {
        SCOPED_TRACE("base coloured");
        SeamPair pair;
        enableColour(*pair.base, initial);
        for (std::int32_t v : SeamPair::baseSeam) setColour(*pair.base, v, dark);
        ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
        ASSERT_TRUE(pair.operand->getPointCloudI()->isEnabledAttribute(kColour));
        EXPECT_EQ(colourOf(*pair.operand, 1), initial);
        // The operand's initial colour is brighter, so the seam keeps its own.
        for (std::int32_t v : SeamPair::baseSeam) EXPECT_EQ(colourOf(*pair.base, v), dark);
        EXPECT_EQ(colourOf(*pair.base, vertexAt(*pair.base, Point3(2.0, 2.0, 0.0))), initial);
    }
    {
        SCOPED_TRACE("operand coloured");
        SeamPair pair;
        enableColour(*pair.operand, initial);
        for (std::int32_t v : SeamPair::operandSeam) setColour(*pair.operand, v, dark);
        setColour(*pair.operand, 3, dark);
        ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
        ASSERT_TRUE(pair.base->getPointCloudI()->isEnabledAttribute(kColour));
        // No seam colours are compared: the base seam keeps the initial value.
        for (std::int32_t v : SeamPair::baseSeam) EXPECT_EQ(colourOf(*pair.base, v), initial);
        EXPECT_EQ(colourOf(*pair.base, vertexAt(*pair.base, Point3(2.0, 1.0, 0.0))), dark);
        EXPECT_EQ(effectivePoints(*pair.base), 9);
    }
}

TEST(PolyBooleanMerge, WithoutSectionEdgesNothingIsWelded) {
    SeamPair pair;
    pair.boolean.sectionEdgesForTest(0).clear();
    pair.boolean.sectionEdgesForTest(1).clear();
    enableColour(*pair.base, {0.9f, 0.9f, 0.9f, 1.0f});
    enableColour(*pair.operand, {0.1f, 0.1f, 0.1f, 1.0f});
    ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
    EXPECT_EQ(effectivePoints(*pair.base), 12);
    EXPECT_EQ(pair.base->getNumberOfFaces(), 8);
    EXPECT_EQ(colourOf(*pair.base, 3), (Colour{0.9f, 0.9f, 0.9f, 1.0f}));
}

TEST(PolyBooleanMerge, MissingMeshIsRejected) {
    SeamPair pair;
    EXPECT_LT(pair.boolean.MergePolygon(nullptr, pair.operand.get()), 0);
    EXPECT_LT(pair.boolean.MergePolygon(pair.base.get(), nullptr), 0);
    EXPECT_EQ(pair.base->getNumberOfFaces(), 4);
}

// A plate patch with an open T-junction: the left faces end at x0 + 1 in
// An operand vertex off the seam that lies near a base seam vertex is
// appended, not welded: welding it would fold the operand's faces.
TEST(PolyBooleanMerge, OperandVertexOffTheSeamIsNotWelded) {
    SeamPair pair;
    const Point3 near(1.0 + 0.3 * kTol, 1.0 + 0.2 * kTol, 0.0);
    ASSERT_EQ(pair.operand->getPointCloudI()->setCoordinatesOfPoint(3, near, true), 0);
    ASSERT_EQ(pair.boolean.MergePolygon(pair.base.get(), pair.operand.get()), 0);
    // Six base vertices and the three operand vertices off the seam.
    EXPECT_EQ(effectivePoints(*pair.base), 9);
    EXPECT_GE(vertexAt(*pair.base, near), 0);
    EXPECT_EQ(pair.base->getNumberOfFaces(), 8);
    std::vector<std::int32_t> corners;
    for (std::int32_t f = -1; pair.base->getNextFace(f) == 0;) {
        ASSERT_EQ(pair.base->getVerticesOfFace(f, corners, true), 0);
        EXPECT_EQ(std::set<std::int32_t>(corners.begin(), corners.end()).size(), corners.size()) << "face " << f;
    }
    // The seam itself is still welded: one outer loop of 8 edges.
    EXPECT_EQ(boundaryEdges(*pair.base), 8);
}

// three vertices (x0 + 1, 0), M = (x0 + 1, 0.5), (x0 + 1, 1), the right faces
// in two of them only. Vertices: L0 0, L1 1, S0 2, S1 3, M 4, R0 5, R1 6.
Soup tJunctionPatch(double x0) {
    Soup s;
    s.points = {{x0, 0, 0}, {x0, 1, 0}, {x0 + 1, 0, 0}, {x0 + 1, 1, 0}, {x0 + 1, 0.5, 0}, {x0 + 2, 0, 0}, {x0 + 2, 1, 0}};
    s.faces = {{0, 2, 4}, {0, 4, 1}, {1, 4, 3}, {2, 5, 6}, {2, 6, 3}};
    return s;
}

TEST(PolyBooleanClean, TJunctionAtTheSeamIsClosed) {
    MeshPtr mesh = tJunctionPatch(0.0).mesh();
    ASSERT_EQ(boundaryEdges(*mesh), 9);
    PolyBoolean boolean;
    boolean.setTolerance(kTol);
    ASSERT_EQ(boolean.CleanPolygon(mesh.get(), {PolyEdgeS(2, 4), PolyEdgeS(4, 3)}), 0);
    EXPECT_EQ(boundaryEdges(*mesh), 6);
    EXPECT_EQ(cleanertest::boundaryLoopSizes(*mesh), std::vector<int>{6});
    std::vector<std::int32_t> faces;
    EXPECT_EQ(mesh->getAdjacentFacesOfEdge(2, 3, faces), 0);
    EXPECT_TRUE(faces.empty());
}

// With the seam inside a closed neighbourhood there is no boundary edge to
// search, and a T-junction elsewhere stays open.
TEST(PolyBooleanClean, NoBoundaryNearTheSeamLeavesOtherTJunctionsAlone) {
    const Soup soup = cleanertest::apart({cleanertest::plate(6), tJunctionPatch(20.0)});
    MeshPtr mesh = soup.mesh();
    const int faces = mesh->getNumberOfFaces();
    ASSERT_EQ(boundaryEdges(*mesh), 24 + 9);
    auto at = [](int x, int y) { return static_cast<std::int32_t>(y * 7 + x); };
    PolyBoolean boolean;
    boolean.setTolerance(kTol);
    ASSERT_EQ(boolean.CleanPolygon(mesh.get(), {PolyEdgeS(at(3, 2), at(3, 3)), PolyEdgeS(at(3, 3), at(3, 4))}), 0);
    EXPECT_EQ(boundaryEdges(*mesh), 24 + 9);
    EXPECT_EQ(mesh->getNumberOfFaces(), faces);
}

TEST(PolyBooleanClean, StrayFaceIsRemoved) {
    Soup soup = cleanertest::apart({column(0.0)});
    // A lone triangle touching nothing, beside the seam.
    soup.points.insert(soup.points.end(), {{1.5, 0.5, 0.0}, {1.8, 0.5, 0.0}, {1.5, 0.8, 0.0}});
    soup.faces.push_back({6, 7, 8});
    MeshPtr mesh = soup.mesh();
    PolyBoolean boolean;
    boolean.setTolerance(kTol);
    ASSERT_EQ(boolean.CleanPolygon(mesh.get(), {PolyEdgeS(1, 3), PolyEdgeS(3, 5)}), 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
    EXPECT_FALSE(mesh->isEffectiveFace(4));
    EXPECT_EQ(boolean.CleanPolygon(nullptr, {}), Facetta::ePolyBadArgument);
}

// A unit cube whose top and back faces meet at a seam vertex M = (0.5, 1, 1)
// on their common edge, with a seam vertex just inside each face: T on the
// top at (0.5, 1 - d, 1) and K on the back at (0.5, 1, 1 - d). Ids: cube
// corners 0-7, M 8, T 9, K 10.
Soup creaseCube(double d) {
    Soup s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},         {1, 0, 1},
                {1, 1, 1}, {0, 1, 1}, {0.5, 1, 1}, {0.5, 1 - d, 1}, {0.5, 1, 1 - d}};
    s.faces = {{0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6},  {1, 6, 5},  {0, 4, 7},  {0, 7, 3},
               {9, 4, 5}, {9, 5, 6}, {9, 6, 8}, {9, 8, 7}, {9, 7, 4},  {10, 2, 3}, {10, 3, 7}, {10, 7, 8},
               {10, 8, 6}, {10, 6, 2}};
    return s;
}

// The short seam edges T-M and K-M may only go by moving T and K onto M, the
// vertex on the crease: moving M onto either would tilt the other face and
// change the solid.
TEST(PolyBooleanClean, ShortEdgesAtACreaseKeepTheSolid) {
    MeshPtr mesh = creaseCube(0.1 * kTol).mesh();
    ASSERT_NEAR(HoleFillMeshes::signedVolume(*mesh), 1.0, 1e-15);
    PolyBoolean boolean;
    boolean.setTolerance(kTol);
    ASSERT_EQ(boolean.CleanPolygon(mesh.get(), {PolyEdgeS(9, 8), PolyEdgeS(10, 8)}), 0);
    EXPECT_NEAR(HoleFillMeshes::signedVolume(*mesh), 1.0, 1e-15);
    EXPECT_TRUE(HoleFillMeshes::closedAndOriented(*mesh));
    Point3 m;
    ASSERT_EQ(mesh->getCoordinatesOfPoint(8, m), 0);
    EXPECT_EQ(m, Point3(0.5, 1.0, 1.0));
    EXPECT_FALSE(mesh->isIsolatedVertex(8));
    // The clean-up still did its job: both short edges are gone.
    EXPECT_TRUE(mesh->isIsolatedVertex(9));
    EXPECT_TRUE(mesh->isIsolatedVertex(10));
}

// A stop request ends the clean-up with the stop status, not a failure.
TEST(PolyBooleanClean, StopRequestIsPassedOn) {
    MeshPtr mesh = tJunctionPatch(0.0).mesh();
    cleanertest::TestSink sink;
    sink.stop = true;
    cleanertest::SinkScope scope(&sink);
    PolyBoolean boolean;
    boolean.setTolerance(kTol);
    EXPECT_EQ(boolean.CleanPolygon(mesh.get(), {PolyEdgeS(2, 4), PolyEdgeS(4, 3)}), Facetta::ePolyStopped);
}

} // namespace
