#include "BooleanFaceDivisionFixtures.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

using namespace FacettaDivisionTest;

namespace {

struct Line {
    Point2 from, to;
};

struct DivisionCase {
    const char* name;
    int cols, rows;
    std::vector<Line> lines;
    double tolerance;
    int crossingVertices;  // vertices the division adds
    bool straightLines;    // false when a snap bends a line onto a node
};

const std::vector<DivisionCase>& divisionCases() {
    static const std::vector<DivisionCase> cases = {
        {"edge to edge across two faces", 1, 1, {{{0.6, 0.0}, {0.0, 0.9}}}, 1e-6, 0, true},
        {"segment inside a face", 1, 1, {{{0.6, 0.2}, {0.8, 0.5}}}, 1e-6, 0, true},
        {"closed loop inside a face", 1, 1,
         {{{0.5, 0.1}, {0.8, 0.1}}, {{0.8, 0.1}, {0.8, 0.6}}, {{0.8, 0.6}, {0.5, 0.1}}}, 1e-6, 0, true},
        {"segment ending inside a face", 1, 1, {{{1.0, 0.3}, {0.7, 0.4}}}, 1e-6, 0, true},
        {"segment along a boundary edge", 1, 1, {{{0.0, 0.0}, {1.0, 0.0}}}, 1e-6, 0, true},
        {"segment along a shared edge", 1, 1, {{{0.0, 0.0}, {1.0, 1.0}}}, 1e-6, 0, true},
        {"segment along part of an edge", 1, 1, {{{0.2, 0.0}, {0.7, 0.0}}}, 1e-6, 0, true},
        {"segments crossing in a face", 1, 1, {{{0.3, 0.0}, {1.0, 0.6}}, {{0.8, 0.0}, {0.5, 0.5}}}, 1e-6, 1, true},
        // The second line ends 0.0195 short of the first: with tolerance 0.05
        // the crossing snaps to its end, which the first line takes as a point.
        {"crossing near an end reuses the node", 1, 1, {{{0.3, 0.0}, {1.0, 0.6}}, {{0.8, 0.0}, {0.62, 0.3}}}, 0.05, 0,
         false},
        {"segment ending on another", 1, 1, {{{0.3, 0.0}, {1.0, 0.6}}, {{0.9, 0.0}, {0.65, 0.3}}}, 1e-6, 0, true},
        {"lines through shared edges", 2, 2,
         {{{0.0, 0.5}, {2.0, 0.5}}, {{0.0, 0.8}, {2.0, 0.8}}, {{1.3, 0.0}, {1.3, 2.0}}}, 1e-6, 2, true},
        {"polyline over a grid", 3, 2,
         {{{0.1, 0.2}, {1.4, 0.7}}, {{1.4, 0.7}, {2.6, 1.9}}, {{2.6, 1.9}, {0.3, 1.5}}, {{0.3, 1.5}, {0.1, 0.2}}}, 1e-6, 0,
         true},
    };
    return cases;
}

} // namespace

TEST(BooleanFaceDivision, DividesTouchedFacesConformingly) {
    for (const int variant : {0, 1, 2})
        for (const DivisionCase& c : divisionCases()) {
            const bool uv = variant == 1, bumpy = variant == 2;
            SCOPED_TRACE(std::string(c.name) + (uv ? " (uv)" : bumpy ? " (bumpy)" : ""));
            DivisionScene s(makeGrid(c.cols, c.rows, uv, bumpy));
            ASSERT_EQ(s.overlay.parameterized != nullptr, uv);
            for (const Line& l : c.lines) s.imprintLine(l.from, l.to);
            const std::size_t imprinted = s.overlay.appendedVertices.size();
            ASSERT_EQ(s.divide(c.tolerance), 0);
            EXPECT_EQ(s.overlay.appendedVertices.size() - imprinted, static_cast<std::size_t>(c.crossingVertices));
            for (int f = 0; f < s.meshFaces; ++f) {
                if (!s.touchedFaces.count(f)) {
                    EXPECT_EQ(s.overlay.replacedFaceIndex.count(f), 0u) << "face " << f;
                }
            }
            expectSoundDivision(s, c.straightLines);
        }
}

TEST(BooleanFaceDivision, SegmentPointsAreReplacedBySubSegments) {
    // One line across the square (faces (0, 1, 3) and (0, 3, 2)): the diagonal
    // and the two boundary edges it crosses give way to two sub-segments each;
    // the line's pieces keep flag 4.
    DivisionScene s(makeGrid(1, 1, false));
    s.imprintLine({0.6, 0.0}, {0.0, 0.9});
    const int diagonal = s.segments.findSegment(0, 3);
    ASSERT_GE(diagonal, 0);
    s.segments.flags[static_cast<std::size_t>(diagonal)] |= 8; // inherited by its pieces
    const int before = s.segments.getNumberOfSegments();
    ASSERT_EQ(s.divide(1e-6), 0);
    EXPECT_FALSE(s.segments.valid[static_cast<std::size_t>(diagonal)]);
    EXPECT_EQ(s.segments.findSegment(0, 3), -1);
    const auto& list = *s.points.findList(diagonal);
    ASSERT_EQ(list.size(), 1u);
    const int middle = list[0].vertexId;
    // Parameter along the segment as first given, (3, 0).
    EXPECT_NEAR(list[0].parameter, 1.0 - 0.36, 1e-12);
    for (int end : {0, 3}) {
        const int piece = s.segments.findSegment(end, middle);
        ASSERT_GE(piece, before);
        EXPECT_EQ(s.segments.flags[static_cast<std::size_t>(piece)], 8);
    }
    // 0 the mesh edges, 4 the line's two pieces, 0 the new inner edges.
    int flagged = 0;
    for (int i = 0; i < s.segments.getNumberOfSegments(); ++i)
        if (s.segments.valid[static_cast<std::size_t>(i)] && s.segments.flags[static_cast<std::size_t>(i)] == 4) ++flagged;
    EXPECT_EQ(flagged, 2);
    // The first triangle replaces the face, the others are appended with it as origin.
    EXPECT_EQ(s.overlay.replacedFaces.size(), 2u);
    EXPECT_EQ(s.overlay.appendedFaces.size(), 4u);
    for (int origin : s.overlay.appendedFaceOrigins) EXPECT_TRUE(origin == 0 || origin == 1);
}

TEST(BooleanFaceDivision, PointsGivenAgainstTheFaceEdgeAreLaidFromItsStartCorner) {
    // Upper face (0, 3, 2): edge 0 runs 0 -> 3, the diagonal's segment is
    // (3, 0) as the lower face first gave it.
    DivisionScene s(makeGrid(1, 1, false));
    ASSERT_EQ(s.segments.segments[static_cast<std::size_t>(s.segments.findSegment(0, 3))], std::make_pair(3, 0));
    // Two points in the segment's order: laid in the face edge's order they
    // would cross over and fold the triangles.
    const int near3 = s.vertex(Point3(0.75, 0.75, 0.0), 0, 3);
    const int near0 = s.vertex(Point3(0.25, 0.25, 0.0), 0, 3);
    ASSERT_EQ(s.divide(1e-6), 0);
    expectSoundDivision(s);
    EXPECT_EQ(s.overlay.getNumberOfFaces(), 6);
    EXPECT_GE(s.segments.findSegment(0, near0), 0);
    EXPECT_GE(s.segments.findSegment(near0, near3), 0);
    EXPECT_GE(s.segments.findSegment(near3, 3), 0);
}

TEST(BooleanFaceDivision, FacesThatCannotBeDividedFailTheDivision) {
    struct Case {
        const char* name;
        int (*prepare)(DivisionScene&);
    };
    const std::vector<Case> cases = {
        {"unreadable point on a segment",
         [](DivisionScene& s) {
             s.points.getList(s.segments.findSegment(0, 1)).push_back({999, -1.0});
             return 0;
         }},
        {"crossed face with a zero-length first edge",
         [](DivisionScene& s) {
             // Face 0 collapses onto its first corner.
             s.overlay.replaceFace(0, 0, 0, 2);
             s.imprintLine({0.6, 0.2}, {0.8, 0.5});
             return 0;
         }},
        {"crossed face without a normal",
         [](DivisionScene& s) {
             s.imprintLine({0.6, 0.2}, {0.8, 0.5});
             s.normals.clear();
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DivisionScene s(makeGrid(1, 1, false));
        c.prepare(s);
        EXPECT_EQ(s.divide(1e-6), -9);
    }
}

TEST(BooleanFaceDivision, TracesTheDivision) {
    DivisionScene s(makeGrid(1, 1, false));
    s.imprintLine({0.6, 0.0}, {0.0, 0.9});
    Numerix::LogCapture capture("Facetta::PolyBooleanOperator::divideTriangles", 0);
    ASSERT_EQ(s.divide(1e-6), 0);
    for (const wchar_t* text : {L"--- begin Facetta::PolyBooleanOperator::divideTriangles ---",
                                L"--- begin snapout before divide segment_id:S0 ---", L"--- begin snapout triangle_id:0 graph ---",
                                L"--- begin snapout DirectedGraphS ---", L"--- begin snapout divided triangle_id:1 graph ---",
                                L"--- end snapout after divide segment_id:S2 ---", L"return status:0",
                                L"--- end Facetta::PolyBooleanOperator::divideTriangles ---"})
        EXPECT_TRUE(capture.contains(text)) << std::wstring(text).size();
}

TEST(BooleanFaceDivision, RandomLinesOverAGridDivideSoundly) {
    // Fixed seeds. Generic lines cross each other and the grid's edges
    // anywhere; lattice lines run through vertices, along edges, end on other
    // lines and overlap each other. Every third grid is bumpy.
    for (const bool lattice : {false, true})
        for (unsigned seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(std::string(lattice ? "lattice" : "generic") + " seed " + std::to_string(seed));
            std::uint64_t state = seed * 0x9E3779B97F4A7C15ull;
            auto next = [&] {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                return lattice ? static_cast<double>(state % 13) * 0.25
                               : 3.0 * static_cast<double>(state % 1000003) / 1000003.0;
            };
            DivisionScene s(makeGrid(3, 3, seed % 2 == 0, seed % 3 == 0));
            for (int l = 0; l < 6; ++l) {
                const Point2 a(next(), next()), b(next(), next());
                s.imprintLine(a, b);
            }
            ASSERT_EQ(s.divide(1e-9), 0);
            expectSoundDivision(s);
            if (HasFailure()) break;
        }
}
