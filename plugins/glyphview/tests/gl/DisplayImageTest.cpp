// Pictures of the display checked as pictures: one simple scene against a
// committed reference image, and the outline of a mesh against the same mesh
// drawn by VTK (offscreen, through python3-vtk) with the same camera.
//
// Reference image: when the display's drawing changes on purpose, regenerate
// it with
//   GLYPHVIEW_UPDATE_REFERENCE=1 ctest --test-dir <build> -R GlyphviewGl
// which writes the capture over tests/gl/reference/cube-view.png in the source
// tree; look at it and commit it. A failed comparison leaves the capture and
// a difference image (differing pixels red) in GLYPHVIEW_IMAGE_OUTPUT.
#include "GlTestSupport.h"

#include "core/DisplayState.h"
#include "model/DisplayPartStack.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using namespace glyphviewtest;

// Exit status of the VTK script when python3 has no vtk module.
constexpr int kNoVtk = 77;

class DisplayImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(openDisplay()) << "no X display or GLX context";
        scratch() = std::make_unique<ScratchFolder>("glyphview-image-");
        fs::create_directories(GLYPHVIEW_IMAGE_OUTPUT);
    }

    static void TearDownTestSuite()
    {
        displayPartStack().reset(1, 3);
        choreman("b:0", false);
        viewmode(std::to_string(kDefaultMode).c_str(), false);
        resize((std::to_string(kWidth) + "," + std::to_string(kHeight)).c_str(), false);
        scratch().reset();
    }

    static std::unique_ptr<ScratchFolder>& scratch()
    {
        static std::unique_ptr<ScratchFolder> folder;
        return folder;
    }

    static const fs::path& workFolder() { return scratch()->path(); }

    static constexpr int kDefaultMode = 0x4321;
};

// Pixels whose largest channel difference exceeds the tolerance.
cv::Mat differingPixels(const cv::Mat& a, const cv::Mat& b, int tolerance)
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    std::vector<cv::Mat> channels;
    cv::split(difference, channels);
    cv::Mat largest = channels[0];
    for (std::size_t i = 1; i < channels.size(); ++i)
        largest = cv::max(largest, channels[i]);
    return largest > tolerance;
}

// Colour channels only: the alpha of the view's pixels is not part of the
// picture.
cv::Mat colour(const cv::Mat& image)
{
    cv::Mat bgr;
    if (image.channels() == 4)
        cv::cvtColor(image, bgr, cv::COLOR_BGRA2BGR);
    else
        bgr = image;
    return bgr;
}

void keepForDiagnosis(const std::string& name, const cv::Mat& actual, const cv::Mat& differing)
{
    const fs::path folder = GLYPHVIEW_IMAGE_OUTPUT;
    cv::imwrite((folder / (name + "-actual.png")).string(), actual);
    if (!differing.empty()) {
        cv::Mat marked = actual.clone();
        marked.setTo(cv::Scalar(0, 0, 255), differing);
        cv::imwrite((folder / (name + "-diff.png")).string(), marked);
    }
}

TEST_F(DisplayImageTest, CubeViewMatchesTheReferenceImage)
{
    // Mesa's rasterisers place a few edge pixels differently from version to
    // version; colours are the same up to rounding.
    constexpr int kTolerance = 6;
    constexpr int kMostDiffering = 150; // of 200 x 150
    resize("200,150", false);
    choreman("b:0", false);
    viewmode(std::to_string(kDefaultMode).c_str(), false);
    writeStl(workFolder() / "cube.stl", unitCube());
    ASSERT_TRUE(showModel(workFolder() / "cube.stl", 0x14));
    setView("I", false);
    // Two wheel steps back, so that the whole cube is in view.
    mousebutton("W -120,100,75:", false);
    mousebutton("W -120,100,75:", false);
    // A fixed turn that shows three faces with different shading.
    displayState().camera.rotation = Quaternion{0.880476f, 0.279848f, 0.364705f, -0.115917f};
    draw("raw", false);
    const cv::Mat actual = colour(capture("cube-view.png"));
    resize((std::to_string(kWidth) + "," + std::to_string(kHeight)).c_str(), false);
    ASSERT_EQ(actual.size(), cv::Size(200, 150));

    const fs::path reference = fs::path(GLYPHVIEW_REFERENCE_DIR) / "cube-view.png";
    if (std::getenv("GLYPHVIEW_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(cv::imwrite(reference.string(), actual));
        GTEST_SKIP() << "reference written: " << reference;
    }
    const cv::Mat expected = cv::imread(reference.string(), cv::IMREAD_COLOR);
    ASSERT_FALSE(expected.empty()) << reference;
    ASSERT_EQ(expected.size(), actual.size());
    const cv::Mat differing = differingPixels(expected, actual, kTolerance);
    const int count = cv::countNonZero(differing);
    if (count > kMostDiffering)
        keepForDiagnosis("cube-view", actual, differing);
    EXPECT_LE(count, kMostDiffering) << "see " << GLYPHVIEW_IMAGE_OUTPUT;
}

// A torus and a ball off to one side: no mirror or half-turn of the view
// maps its outline onto itself.
std::vector<Triangle> torusAndBall()
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<Triangle> triangles;
    const auto grid = [&triangles](int nu, int nv, auto point) {
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const auto a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
                triangles.push_back({a, b, c});
                triangles.push_back({a, c, d});
            }
    };
    grid(48, 24, [](int i, int j) {
        const double u = 2 * kPi * i / 48, v = 2 * kPi * j / 24;
        const double r = 1.0 + 0.35 * std::cos(v);
        return std::array<double, 3>{r * std::cos(u), r * std::sin(u), 0.35 * std::sin(v)};
    });
    grid(24, 12, [](int i, int j) {
        const double u = 2 * kPi * i / 24, v = kPi * j / 12 - kPi / 2;
        return std::array<double, 3>{1.5 + 0.4 * std::cos(v) * std::cos(u), 0.8 + 0.4 * std::cos(v) * std::sin(u),
                                     0.4 + 0.4 * std::sin(v)};
    });
    return triangles;
}

// The camera as a view from an eye point, worked out from the camera's state
// with Eigen rather than read back from OpenGL: the view turns the model by
// the inverse of its rotation, scales it by 1 / scale about the centre less
// the pin-point correction and looks at it from the eye distance.
// A single pane: the GL viewport the display draws into, as (x, y, width,
// height) with y from the bottom of the window. The pane leaves the window's
// last column to the split view's border.
cv::Rect paneViewport()
{
    return {0, 0, viewSize().width - 1, viewSize().height};
}

void writeCamera(const fs::path& path, bool orthographic)
{
    const ViewCamera& camera = displayState().camera;
    const Eigen::Quaterniond q(camera.rotation.w, camera.rotation.x, camera.rotation.y, camera.rotation.z);
    const Eigen::Matrix3d turn = q.normalized().toRotationMatrix();
    const Eigen::Vector3d focal(camera.center[0] - camera.pivotOffset[0], camera.center[1] - camera.pivotOffset[1],
                                camera.center[2] - camera.pivotOffset[2]);
    const double scale = camera.scale;
    const Eigen::Vector3d eye = focal + scale * camera.distance * turn.col(2);
    const Eigen::Vector3d up = turn.col(1);
    std::ofstream out(path);
    out.precision(17);
    out << "size " << paneViewport().width << ' ' << paneViewport().height << "\n"
        << "parallel " << (orthographic ? 1 : 0) << "\n"
        << "position " << eye.x() << ' ' << eye.y() << ' ' << eye.z() << "\n"
        << "focal " << focal.x() << ' ' << focal.y() << ' ' << focal.z() << "\n"
        << "up " << up.x() << ' ' << up.y() << ' ' << up.z() << "\n"
        << "parallel_scale " << camera.orthoHalfHeight * scale << "\n"
        << "view_angle " << camera.fieldOfView << "\n";
}

// Runs the VTK script; its exit status, or -1 when it could not be started.
int renderWithVtk(const fs::path& mesh, const fs::path& camera, const fs::path& mask)
{
    std::vector<std::string> arguments = {GLYPHVIEW_PYTHON, GLYPHVIEW_SILHOUETTE_SCRIPT, mesh.string(),
                                          camera.string(), mask.string()};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(DisplayImageTest, MeshOutlineMatchesVtkWithTheSameCamera)
{
    writeStl(workFolder() / "shape.stl", torusAndBall());
    // Faces only, no overlays, black background.
    choreman("b:1", false);
    const int facesOnly = 0x1;
    struct Case {
        const char* name;
        bool orthographic;
        Quaternion rotation;
        int wheel;        // zoom steps as wheel deltas
        float pan[2];     // pin point moved on the screen, fractions of the view
    };
    const Case cases[] = {
        {"front", true, Quaternion{}, 0, {0.0f, 0.0f}},
        {"turned", true, Quaternion{0.8f, 0.36f, -0.48f, 0.0f}, 0, {0.0f, 0.0f}},
        {"turned-zoomed-panned", true, Quaternion{0.6f, 0.0f, 0.48f, 0.64f}, 120, {0.12f, -0.08f}},
        {"perspective", false, Quaternion{0.8f, 0.36f, -0.48f, 0.0f}, 0, {0.0f, 0.0f}},
        {"perspective-panned", false, Quaternion{0.6f, 0.48f, 0.0f, 0.64f}, -120, {-0.1f, 0.15f}},
    };
    if (!fs::exists(GLYPHVIEW_PYTHON))
        GTEST_SKIP() << "no python3 for the VTK drawing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewmode(std::to_string(facesOnly | (c.orthographic ? 0x100 : 0)).c_str(), false);
        // The empty view, for what the background leaves.
        displayPartStack().reset(1, 3);
        draw("raw", false);
        const cv::Mat empty = colour(capture("empty.png"));
        ASSERT_TRUE(showModel(workFolder() / "shape.stl", 0x14));
        setView("I", false);
        ViewCamera& camera = displayState().camera;
        camera.rotation = c.rotation;
        if (c.wheel != 0)
            mousebutton(("W " + std::to_string(c.wheel) + ",160,120:").c_str(), false);
        camera.panBy(c.pan[0], c.pan[1]);
        draw("raw", false);
        const cv::Mat ours = colour(capture("ours.png"));
        ASSERT_FALSE(ours.empty());
        ASSERT_EQ(ours.size(), empty.size());

        const fs::path mask = workFolder() / (std::string(c.name) + "-vtk.png");
        writeCamera(workFolder() / "camera.txt", c.orthographic);
        const int status = renderWithVtk(workFolder() / "shape.stl", workFolder() / "camera.txt", mask);
        if (status == kNoVtk)
            GTEST_SKIP() << GLYPHVIEW_PYTHON << " has no vtk module (python3-vtk9)";
        ASSERT_EQ(status, 0) << "VTK script failed";
        const cv::Mat theirs = cv::imread(mask.string(), cv::IMREAD_GRAYSCALE);
        const cv::Rect pane = paneViewport();
        ASSERT_EQ(theirs.size(), pane.size());

        // Rows of the capture run from the top.
        const cv::Rect paneRows(pane.x, ours.rows - pane.y - pane.height, pane.width, pane.height);
        const cv::Mat ourMask = differingPixels(ours(paneRows), empty(paneRows), 3);
        const cv::Mat theirMask = theirs > 127;
        const int both = cv::countNonZero(ourMask & theirMask);
        const int either = cv::countNonZero(ourMask | theirMask);
        ASSERT_GT(cv::countNonZero(theirMask), 2000) << "the mesh fills a good part of the view";
        EXPECT_EQ(cv::countNonZero(differingPixels(ours, empty, 3)), cv::countNonZero(ourMask))
            << "nothing drawn outside the pane";
        const double iou = static_cast<double>(both) / std::max(either, 1);
        // Both pictures come from the same OpenGL rasteriser, so the outlines
        // agree to the pixel; half a pixel of horizontal drift already brings
        // this to 0.985.
        if (iou < 0.995) {
            cv::Mat picture;
            cv::merge(std::vector<cv::Mat>{cv::Mat::zeros(ours.size(), CV_8U), theirMask, ourMask}, picture);
            keepForDiagnosis(std::string("outline-") + c.name, picture, cv::Mat());
        }
        EXPECT_GE(iou, 0.995) << "ours red, VTK's green; see " << GLYPHVIEW_IMAGE_OUTPUT;
    }
}

} // namespace
