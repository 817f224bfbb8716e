// The display in the real main window: the launcher started from a test
// stage with the window plug-in, the display and a driver that hands the
// display an STL mesh and asks for a capture of the view.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StagedAppRun.h"

namespace {

namespace fs = std::filesystem;

struct WindowRun {
    TrivantaTest::ScratchFolder scratch{"trivanta-glyphview-"};
    int status = -1000;
    std::string output;
};

void startWindow(WindowRun& run)
{
    fs::create_directories(run.scratch / "work");
    const fs::path stl = run.scratch / "cube.stl";
    {
        std::ofstream out(stl);
        static const int faces[6][4][3] = {
            {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
            {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
            {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
        };
        out << "solid cube\n";
        for (const auto& f : faces)
            for (const auto& o : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 3}}) {
                out << "facet normal 0 0 0\nouter loop\n";
                for (int k : o)
                    out << "vertex " << f[k][0] << ' ' << f[k][1] << ' ' << f[k][2] << "\n";
                out << "endloop\nendfacet\n";
            }
        out << "endsolid cube\n";
    }
    const std::vector<std::string> environment =
        TrivantaTest::environmentWith({{"XDG_CONFIG_HOME", (run.scratch / "config").string()},
                                       {"XDG_DATA_HOME", (run.scratch / "data").string()},
                                       {"XDG_CACHE_HOME", (run.scratch / "cache").string()},
                                       {"TRIVANTA_TEST_HOOK", "1"},
                                       {"GLYPHVIEW_STL", stl.string()},
                                       {"GLYPHVIEW_CHOSEN", (run.scratch / "chosen.png").string()}});
    // The capture folder of the run is its current folder.
    const TrivantaTest::ChildRun child =
        TrivantaTest::runChild(std::string(GLYPHVIEW_TEST_STAGE) + "/bin/Trivanta",
                               {std::string("/playlog:") + GLYPHVIEW_SCENARIO}, environment,
                               run.scratch / "stdout.txt", run.scratch / "work");
    run.status = child.status;
    run.output = child.output;
}

// The run is made once and its scratch folder goes when the process ends.
const WindowRun& theRun()
{
    static WindowRun run;
    static const bool started = (startWindow(run), true);
    (void)started;
    return run;
}

int numberAfter(const std::string& text, const std::string& key, int index)
{
    const auto at = text.find(key);
    if (at == std::string::npos)
        return -1;
    std::istringstream in(text.substr(at + key.size()));
    int values[2] = {-1, -1};
    in >> values[0] >> values[1];
    return values[index];
}

} // namespace

TEST(GlyphviewWindowTest, CaptureOfTheViewShowsTheModelOnTheBackground)
{
    const WindowRun& run = theRun();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("IMPORT 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("SHOWN 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("MODE 17185"), std::string::npos) << run.output; // 0x4321
    EXPECT_NE(run.output.find("DONE"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Unexpected error"), std::string::npos) << run.output;
    const int width = numberAfter(run.output, "VIEWPORT ", 0);
    const int height = numberAfter(run.output, "VIEWPORT ", 1);
    ASSERT_GT(width, 50) << run.output;
    ASSERT_GT(height, 50) << run.output;

    const cv::Mat image = cv::imread((run.scratch / "work" / "view.png").string(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(image.empty()) << run.output;
    EXPECT_EQ(image.channels(), 4);
    EXPECT_EQ(image.cols, width);
    EXPECT_EQ(image.rows, height);
    // The documented gradient: 0.2 grey at the top, 0.83 grey at the bottom;
    // the fitted cube in the middle in the face material.
    const auto grey = [](const cv::Vec4b& p, int g) {
        return std::abs(p[0] - g) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - g) <= 3;
    };
    EXPECT_TRUE(grey(image.at<cv::Vec4b>(0, 0), 51)) << image.at<cv::Vec4b>(0, 0);
    EXPECT_TRUE(grey(image.at<cv::Vec4b>(height - 1, 0), 212)) << image.at<cv::Vec4b>(height - 1, 0);
    const cv::Vec4b centre = image.at<cv::Vec4b>(height / 2, width / 2);
    EXPECT_GT(centre[0], centre[2] + 20) << centre;

    // A name outside the capture folder is only written where the user
    // chose in the dialog.
    EXPECT_FALSE(fs::exists(run.scratch / "outside.png"));
    const cv::Mat chosen = cv::imread((run.scratch / "chosen.png").string(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(chosen.empty()) << run.output;
    EXPECT_EQ(chosen.size(), image.size());
}
