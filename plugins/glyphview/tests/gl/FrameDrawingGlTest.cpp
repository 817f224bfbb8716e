// The frame drawing's shortcuts (batched, frame-late occlusion tests,
// indexed face buffers, triads drawn once) must not change a pixel: finished
// frames from several views, projections and view modes are compared with
// the frames the plain path draws of the same view.
#include "GlTestSupport.h"

#include "camera/Quaternion.h"
#include "core/DisplayState.h"
#include "model/DisplayPartStack.h"
#include "model/FrameDrawingChoices.h"
#include "model/PartDraw.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace glyphviewtest;

constexpr double kPi = 3.14159265358979323846;

using Facetta::PolyHedronI;

// A latitude/longitude sphere with shared corners (one point per pole).
void addSphere(std::vector<PolyHedronI::Point3>& points, std::vector<Facetta::PolygonFaceS>& faces, double cx,
               double cy, double cz, double r, int nu, int nv)
{
    const auto first = static_cast<std::int32_t>(points.size());
    points.emplace_back(cx, cy, cz + r);
    for (int j = 1; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const double u = 2.0 * kPi * i / nu, v = kPi * j / nv;
            points.emplace_back(cx + r * std::sin(v) * std::cos(u), cy + r * std::sin(v) * std::sin(u),
                                cz + r * std::cos(v));
        }
    const auto south = static_cast<std::int32_t>(points.size());
    points.emplace_back(cx, cy, cz - r);
    const auto ring = [&](int j, int i) { return first + 1 + (j - 1) * nu + (i % nu); };
    for (int i = 0; i < nu; ++i) {
        faces.emplace_back(first, ring(1, i), ring(1, i + 1));
        faces.emplace_back(south, ring(nv - 1, i + 1), ring(nv - 1, i));
        for (int j = 1; j + 1 < nv; ++j) {
            faces.emplace_back(ring(j, i), ring(j + 1, i), ring(j + 1, i + 1));
            faces.emplace_back(ring(j, i), ring(j + 1, i + 1), ring(j, i + 1));
        }
    }
}

// A large ball with a smaller one behind it from the first view and a third
// off to the side, enough faces (about 220 000) for the display to split
// them into several containers: every turn hides and shows some.
Ioxen::CDAOPolyHedronI* makeBalls()
{
    std::vector<PolyHedronI::Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    addSphere(points, faces, 0, 0, 0, 1.0, 400, 200);
    addSphere(points, faces, 0.2, 0.1, -2.0, 0.5, 160, 80);
    addSphere(points, faces, 1.6, -0.4, 0.3, 0.35, 60, 30);
    std::unique_ptr<PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    return mesh ? Ioxen::CreateDAOPolyHedron(std::move(mesh)) : nullptr;
}

class FrameDrawingGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(openDisplay()) << "no X display or GLX context";
        scratch() = std::make_unique<ScratchFolder>("glyphview-frame-");
        model() = makeBalls();
        ASSERT_NE(model(), nullptr);
    }

    static void TearDownTestSuite()
    {
        frameDrawingChoices() = FrameDrawingChoices{};
        displayPartStack().reset(1, 3);
        Ioxen::DeleteDAOPolyHedron(model());
        model() = nullptr;
        scratch().reset();
    }

    static Ioxen::CDAOPolyHedronI*& model()
    {
        static Ioxen::CDAOPolyHedronI* balls = nullptr;
        return balls;
    }

    // Hands the model over as a newly read one.
    static bool show() { return setDisplayDataPolyHedron(model(), 0x14, nullptr); }

    void TearDown() override { frameDrawingChoices() = FrameDrawingChoices{}; }

    static std::unique_ptr<ScratchFolder>& scratch()
    {
        static std::unique_ptr<ScratchFolder> folder;
        return folder;
    }

    static const fs::path& workFolder() { return scratch()->path(); }

    // The finished frame with the plain path or with every shortcut.
    static cv::Mat frame(bool shortcuts, const std::string& name)
    {
        FrameDrawingChoices& choices = frameDrawingChoices();
        choices.batchedOcclusion = choices.indexedFaces = choices.triadsOncePerFrame = shortcuts;
        draw("raw", false);
        return capture(name);
    }
};

struct FrameCase {
    const char* name;
    int viewMode;     // 0x100 orthographic, 0x2 wire, 0x200 triad
    float stepBudget; // 0: one container per progressive step
};

TEST_F(FrameDrawingGlTest, FinishedFramesMatchThePlainPathFromEveryView)
{
    const FrameCase cases[] = {
        {"ortho", 0x4321, 0.1f},
        {"perspective", 0x4221, 0.1f},
        {"wire", 0x4323, 0.1f},
        {"slices", 0x4321, 0.0f},
    };
    // Turns (degrees about y, then about x) between the views: the
    // visibility kept from the last frame is stale at each new view.
    const float turns[][2] = {{0, 0}, {35, 0}, {110, 20}, {180, 0}, {75, -60}, {5, 5}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        viewmode(std::to_string(c.viewMode).c_str(), false);
        ASSERT_TRUE(show());
        auto* part = dynamic_cast<PartDraw*>(displayPartStack().current());
        ASSERT_NE(part, nullptr);
        part->stepBudget = c.stepBudget;
        ASSERT_GE(part->containers.size(), 8u);
        displayState().camera.rotation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
        int view = 0;
        for (const auto& turn : turns) {
            SCOPED_TRACE("view " + std::to_string(view));
            displayState().camera.rotateBy(static_cast<float>(turn[0] * kPi / 180.0), 0.0f, 1.0f, 0.0f);
            displayState().camera.rotateBy(static_cast<float>(turn[1] * kPi / 180.0), 1.0f, 0.0f, 0.0f);
            const std::string stem = std::string(c.name) + std::to_string(view++);
            const cv::Mat plain = frame(false, stem + "-plain.png");
            ASSERT_FALSE(plain.empty());
            // Twice: first with the last view's visibility, then with this one's.
            for (int pass = 0; pass < 2; ++pass) {
                const cv::Mat fast = frame(true, stem + "-fast" + std::to_string(pass) + ".png");
                ASSERT_EQ(fast.size(), plain.size());
                cv::Mat difference;
                cv::absdiff(fast, plain, difference);
                EXPECT_EQ(cv::countNonZero(difference.reshape(1)), 0) << "pass " << pass;
            }
        }
    }
}

// The model must be drawn at all (a blank frame would match a blank frame).
TEST_F(FrameDrawingGlTest, TheShortcutFrameShowsTheModel)
{
    viewmode("17185", false); // 0x4321
    ASSERT_TRUE(show());
    displayState().camera.rotation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    const cv::Mat empty = [] {
        displayPartStack().reset(1, 3);
        return frame(false, "empty.png");
    }();
    ASSERT_TRUE(show());
    const cv::Mat shown = frame(true, "shown.png");
    ASSERT_EQ(shown.size(), empty.size());
    cv::Mat difference;
    cv::absdiff(shown, empty, difference);
    // The balls cover a good part of the view.
    EXPECT_GT(cv::countNonZero(difference.reshape(1)), kWidth * kHeight / 10);
}

} // namespace
