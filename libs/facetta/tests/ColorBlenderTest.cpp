#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointColorBlenderI.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using Facetta::PointColorBlenderI;

namespace {

using Colour = std::array<float, 4>;

const Colour kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 0.5f}, kBlue{0, 0, 1, 1};
const Colour kUntouched{-7, -7, -7, -7};

std::unique_ptr<PointColorBlenderI> blender(int mode) {
    std::unique_ptr<PointColorBlenderI> b(PointColorBlenderI::createPointColorBlender());
    EXPECT_TRUE(b);
    if (b) b->setMode(mode);
    return b;
}

void expectColour(const Colour& got, const Colour& want) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << "channel " << k;
}

} // namespace

TEST(ColorBlender, ByParameter) {
    const Colour over{1.5f, -0.5f, 0.25f, 1};  // out of range on purpose
    struct Case {
        int mode;
        Colour c0, c1;
        float t;
        Colour want;
    };
    const Case cases[] = {
        {2, kRed, kBlue, 0.5f, {0.5f, 0, 0.5f, 1}},
        {2, kRed, kBlue, 0.25f, {0.75f, 0, 0.25f, 1}},
        {2, kRed, kBlue, 1.5f, {0, 0, 1, 1}},        // extrapolated, then clamped
        {2, kRed, kBlue, -1.0f, {1, 0, 0, 1}},
        {1, kRed, kGreen, 0.9f, {0.5f, 0.5f, 0, 0.75f}},
        {1, over, over, 0.0f, {1, 0, 0.25f, 1}},     // the mean is clamped
        {0, kRed, kBlue, 0.49f, kRed},
        {0, kRed, kBlue, 0.5f, kBlue},               // the half goes to the second
        {0, over, kBlue, 0.0f, over},                // copied unclamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " t " + std::to_string(c.t));
        auto b = blender(c.mode);
        Colour out = kUntouched;
        ASSERT_TRUE(b->blend(c.c0.data(), c.c1.data(), c.t, out.data(), 4));
        expectColour(out, c.want);
    }
    // Three channels leave the fourth alone.
    Colour out = kUntouched;
    ASSERT_TRUE(blender(2)->blend(kRed.data(), kBlue.data(), 0.5f, out.data(), 3));
    expectColour(out, {0.5f, 0, 0.5f, -7});
}

TEST(ColorBlender, OnASegment) {
    const double p0[3] = {0, 0, 0}, p1[3] = {4, 0, 0};
    struct Case {
        int mode;
        std::array<double, 3> q;
        int dim;
        Colour want;
    };
    const Case cases[] = {
        {2, {0, 0, 0}, 3, kRed},
        {2, {4, 0, 0}, 3, kBlue},
        {2, {1, 0, 0}, 3, {0.75f, 0, 0.25f, 1}},
        {2, {2, 3, 0}, 3, {0.5f, 0, 0.5f, 1}},       // equally far from both ends
        {2, {1, 0, 9}, 2, {0.75f, 0, 0.25f, 1}},     // 2D ignores z
        {1, {1, 0, 0}, 3, {0.5f, 0, 0.5f, 1}},
        {0, {1.9, 0, 0}, 3, kRed},
        {0, {2.1, 0, 0}, 3, kBlue},
        {0, {2, 5, 0}, 3, kRed},                     // a tie keeps the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " x " + std::to_string(c.q[0]));
        Colour out = kUntouched;
        ASSERT_TRUE(blender(c.mode)->blend(p0, p1, kRed.data(), kBlue.data(), c.q.data(), out.data(), c.dim, 4));
        expectColour(out, c.want);
    }
    // Both ends on the query point: the first colour, not a NaN.
    Colour out = kUntouched;
    ASSERT_TRUE(blender(2)->blend(p0, p0, kRed.data(), kBlue.data(), p0, out.data(), 3, 4));
    expectColour(out, kRed);
}

TEST(ColorBlender, InATriangle) {
    const double p0[3] = {0, 0, 1}, p1[3] = {3, 0, 1}, p2[3] = {0, 3, 1};
    const double line2[3] = {6, 0, 1};  // p0, p1, line2 are collinear
    // Barycentric weights of (x, y) in the triangle above, by sub-triangle areas.
    auto weights = [](double x, double y) { return std::array<double, 3>{1 - (x + y) / 3, x / 3, y / 3}; };
    auto mix = [](const std::array<double, 3>& w) {
        Colour c;
        for (int k = 0; k < 4; ++k) c[k] = float(w[0] * kRed[k] + w[1] * kGreen[k] + w[2] * kBlue[k]);
        return c;
    };
    const Colour mean{1.0f / 3, 1.0f / 3, 1.0f / 3, 2.5f / 3};
    struct Case {
        std::string name;
        int mode;
        std::array<double, 3> q;
        const double* third;
        Colour want;
    };
    const Case cases[] = {
        {"inside", 2, {1, 1, 1}, p2, mix(weights(1, 1))},
        {"off the plane projects", 2, {0.5, 2, 4}, p2, mix(weights(0.5, 2))},
        {"at a corner", 2, {3, 0, 1}, p2, kGreen},
        {"outside clamps", 2, {-3, -3, 1}, p2, {1, 0, 0, 1}},
        {"degenerate falls back to the mean", 2, {1, 0, 1}, line2, mean},
        {"average", 1, {0.1, 0.1, 1}, p2, mean},
        {"nearest first", 0, {0.1, 0.2, 1}, p2, kRed},
        {"nearest second", 0, {2.5, 0.1, 1}, p2, kGreen},
        {"nearest third", 0, {0.2, 2.5, 1}, p2, kBlue},
        {"tie of first and second keeps the first", 0, {1.5, 0, 1}, p2, kRed},
        {"tie of second and third keeps the second", 0, {2, 2, 1}, p2, kGreen},
        {"tie of all three keeps the first", 0, {1.5, 1.5, 1}, p2, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Colour out = kUntouched;
        ASSERT_TRUE(blender(c.mode)->blend(p0, p1, c.third, kRed.data(), kGreen.data(), kBlue.data(), c.q.data(),
                                           out.data(), 3, 4));
        expectColour(out, c.want);
    }
}

TEST(ColorBlender, RefusesBadModeAndDimensionWithoutWriting) {
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0}, q[3] = {0.2, 0.2, 0};
    struct Case {
        int mode, dim, count;
    };
    for (const Case& c : {Case{3, 3, 4}, Case{-1, 3, 4}, Case{2, 4, 4}, Case{0, 1, 4}, Case{1, 3, 0}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " dim " + std::to_string(c.dim));
        auto b = blender(c.mode);
        Colour out = kUntouched;
        EXPECT_FALSE(b->blend(p0, p1, p2, kRed.data(), kGreen.data(), kBlue.data(), q, out.data(), c.dim, c.count));
        EXPECT_FALSE(b->blend(p0, p1, kRed.data(), kBlue.data(), q, out.data(), c.dim, c.count));
        const bool parameterFails = c.mode < 0 || c.mode > 2 || c.count < 1;
        if (parameterFails) {
            EXPECT_FALSE(b->blend(kRed.data(), kBlue.data(), 0.5f, out.data(), c.count));
        }
        expectColour(out, kUntouched);
    }
}

TEST(ColorBlender, ColoursOfCloudPoints) {
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(3, 4));
    ASSERT_TRUE(cloud);
    const double points[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    for (const auto& p : points) {
        std::int32_t id = -1;
        ASSERT_EQ(cloud->createPoint(p, id, -1), 0);
    }
    const std::int32_t kColour = 10001;
    auto b = blender(2);
    Colour out = kUntouched;
    const double mid[3] = {1, 0, 0}, centre[3] = {2.0 / 3, 2.0 / 3, 0};
    // Not enabled: -1 and nothing written.
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, mid, out.data(), true), -1);
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, 0.5, out.data(), true), -1);
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, 2, centre, out.data(), true), -1);
    expectColour(out, kUntouched);

    Facetta::PointAttributeU initial{};
    ASSERT_EQ(cloud->enableAttribute(kColour, &initial), 0);
    const Colour colours[3] = {kRed, kGreen, kBlue};
    for (std::int32_t id = 0; id < 3; ++id) {
        Facetta::PointAttributeU value{};
        for (int k = 0; k < 4; ++k) value.fValue[k] = colours[id][k];
        ASSERT_EQ(cloud->setAttribute(id, kColour, value, true), 0);
    }
    ASSERT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, mid, out.data(), true), 0);
    expectColour(out, {0.5f, 0.5f, 0, 0.75f});
    ASSERT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 2, 0.25, out.data(), true), 0);
    expectColour(out, {0.75f, 0, 0.25f, 1});
    ASSERT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, 2, centre, out.data(), true), 0);
    expectColour(out, {1.0f / 3, 1.0f / 3, 1.0f / 3, 2.5f / 3});

    // A missing point passes the cloud's status; a failing blend gives -9.
    out = kUntouched;
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 7, mid, out.data(), true), -1);
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, 7, centre, out.data(), true), -1);
    ASSERT_EQ(cloud->deletePoint(1, true), 0);
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 1, 0.5, out.data(), true), -1);
    expectColour(out, kUntouched);
    b->setMode(5);
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 2, mid, out.data(), true), -9);
    EXPECT_EQ(b->blendAttribute(cloud.get(), kColour, 0, 2, 0.5, out.data(), true), -9);
    expectColour(out, kUntouched);
}
