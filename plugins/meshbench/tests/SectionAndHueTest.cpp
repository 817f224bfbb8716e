// Section lines through a picked line, projected picked segments and the
// hue tables of the base command.

#include "FakeWindow.h"

#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/PointT.h>
#include <trivanapi/TvInputToolFactory.h>
#include <trivanapi/TvPolyLineSelectI.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Point3 = Numerix::PointT<double, 3>;

class SectionCommand : public StageBaseCommand1 {
public:
    SectionCommand() : StageBaseCommand1(L"Section", L"section.html") { setName("Section"); }
    void useLineTool(Facetta::PolyHedronI* mesh)
    {
        polyLineSelectTool = TrivanApi::TvInputToolFactory::createPolyLineSelecet();
        polyLineSelectTool->setPolyHedron(mesh);
        polyLineSelectTool->setWidth(1e-3);
    }
};

struct CommandDeleter {
    void operator()(SectionCommand* command) const { command->release(); }
};

// Closed tubes of 16-gons along z (z from 0 to 4, radius 1) centred at the
// given x positions.
Facetta::PolyHedronI* tubes(const std::vector<double>& centres)
{
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    const double pi = 3.14159265358979323846;
    const int sides = 16;
    for (double cx : centres) {
        const int base = static_cast<int>(points.size());
        for (int r = 0; r <= 4; ++r)
            for (int s = 0; s < sides; ++s)
                points.emplace_back(cx + std::cos(2 * pi * s / sides), std::sin(2 * pi * s / sides), r);
        auto at = [&](int r, int s) { return base + r * sides + (s % sides); };
        for (int r = 0; r < 4; ++r)
            for (int s = 0; s < sides; ++s) {
                faces.emplace_back(at(r, s), at(r, s + 1), at(r + 1, s + 1));
                faces.emplace_back(at(r, s), at(r + 1, s + 1), at(r + 1, s));
            }
        const int caps = static_cast<int>(points.size());
        points.emplace_back(cx, 0, 0);
        points.emplace_back(cx, 0, 4);
        for (int s = 0; s < sides; ++s) {
            faces.emplace_back(caps, at(0, s + 1), at(0, s));
            faces.emplace_back(caps + 1, at(4, s), at(4, s + 1));
        }
    }
    return Facetta::PolyHedronFactory::createPolyHedron(points, faces);
}

class SectionAndHueTest : public ::testing::Test {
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
    std::unique_ptr<SectionCommand, CommandDeleter> command{new SectionCommand()};
    Ioxen::CDAOPolyHedronI* model = nullptr;
};

TEST_F(SectionAndHueTest, HueTablesSpreadOverTheirCandidates)
{
    const auto a = command->makeColorTableA(3, 0);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FLOAT_EQ(a[0], 64.0f * 360.0f / 765.0f); // 30.1176...
    EXPECT_FLOAT_EQ(a[1], 361.0f * 360.0f / 765.0f); // 169.8823...
    EXPECT_FLOAT_EQ(a[2], 531.0f * 360.0f / 765.0f); // 249.8823...
    // Candidate counts: every count at or above the candidates takes each
    // candidate once, in order, without reds (and greens) in A and C.
    const struct {
        std::vector<float> (StageBaseCommand1::*make)(int, int);
        std::size_t candidates;
        float low, high;
    } tables[] = {{&StageBaseCommand1::makeColorTableA, 511, 30, 330},
                  {&StageBaseCommand1::makeColorTableB, 765, 0, 360},
                  {&StageBaseCommand1::makeColorTableC, 638, 30, 330}};
    for (const auto& t : tables) {
        const auto all = ((*command).*t.make)(static_cast<int>(t.candidates), 0);
        ASSERT_EQ(all.size(), t.candidates);
        for (std::size_t i = 1; i < all.size(); ++i)
            ASSERT_LT(all[i - 1], all[i]);
        EXPECT_GE(all.front(), t.low);
        EXPECT_LE(all.back(), t.high);
        // The offset shifts the start and wraps round.
        const auto shifted = ((*command).*t.make)(static_cast<int>(t.candidates), 5);
        EXPECT_EQ(shifted[0], all[5]);
        EXPECT_EQ(shifted.back(), all[4]);
        EXPECT_TRUE(((*command).*t.make)(0, 0).empty());
        EXPECT_TRUE(((*command).*t.make)(-1, 0).empty());
        EXPECT_TRUE(((*command).*t.make)(3, -2).empty());
    }
    for (float h : command->makeColorTableA(511, 0))
        EXPECT_FALSE(h > 90.0f && h < 150.0f) << h;
    // More entries than hues repeat them in order and ignore the offset.
    const auto b = command->makeColorTableB(1000, 17);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_EQ(b[765], 0.0f);
    EXPECT_EQ(b[999], b[999 - 765]);
}

TEST_F(SectionAndHueTest, SectionLineKeepsThePolylineNearestTheReference)
{
    const float p1[3] = {-2, 0, 2};
    const float p2[3] = {7, 0, 2};
    const float eye[3] = {2.5f, -10, 2};
    const float unused[3] = {0, 0, 0};
    StageBaseCommand1::FloatPolylines out;
    EXPECT_FALSE(command->computeSectionLine(p1, p2, p1, eye, unused, out)); // no model
    load(tubes({0.0, 5.0}));
    EXPECT_FALSE(command->computeSectionLine(p1, p1, p1, eye, unused, out));
    EXPECT_TRUE(out.empty());
    // The plane through the picked line and the eye is z = 2; it meets both
    // tubes, and the reference picks the one at x = 5.
    for (const float refX : {5.2f, -0.5f}) {
        const float reference[3] = {refX, 1, 2};
        out.clear();
        ASSERT_TRUE(command->computeSectionLine(p1, p2, reference, eye, unused, out));
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].size() % 3, 0u);
        EXPECT_GE(out[0].size(), 16u * 3);
        for (std::size_t i = 0; i < out[0].size(); i += 3) {
            EXPECT_NEAR(out[0][i + 2], 2.0f, 1e-5f);
            EXPECT_NEAR(out[0][i], refX > 2 ? 5.0f : 0.0f, 1.0001f);
        }
    }
}

TEST_F(SectionAndHueTest, PickedSegmentsProjectOntoTheModel)
{
    Facetta::PolyHedronI* mesh = load(tubes({0.0, 5.0}));
    const float p1[3] = {-2, 0, 2};
    const float p2[3] = {7, 0, 2};
    const float p3[3] = {5, 0, 3.5f};
    const float eye[3] = {2.5f, -10, 2};
    StageBaseCommand1::FloatPolylines first;
    StageBaseCommand1::FloatPolylines second;
    EXPECT_FALSE(command->projectPickedSegments(p1, p2, p3, eye, eye, first, second)); // no tool
    command->useLineTool(mesh);
    EXPECT_FALSE(command->projectPickedSegments(p1, p2, p3, eye, eye, first, second));
    EXPECT_TRUE(first.empty());
    const float look[3] = {2.5f, 0, 2};
    ASSERT_TRUE(command->projectPickedSegments(p1, p2, p3, eye, look, first, second));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_FALSE(first[0].empty());
    for (std::size_t i = 0; i < first[0].size(); i += 3)
        EXPECT_NEAR(first[0][i + 2], 2.0f, 1e-5f);
    ASSERT_FALSE(second[0].empty());
}

} // namespace
