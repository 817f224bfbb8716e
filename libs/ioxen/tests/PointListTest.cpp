#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <ioxen/CDAOPointCloudAdapter.h>
#include <ioxen/EIoxenReturn.h>

#include "ModelTestMeshes.h"
#include "TestFolder.h"
#include "formats/ply/CDAOPlyAdapter.h"

using Ioxen::CDAOPointCloudAdapter;
using Ioxen::ColorS;
using Point = CDAOPointCloudAdapter::Point;

namespace {

const std::filesystem::path kData = std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "points";

std::vector<std::array<double, 3>> plain(const std::vector<Point>& points) {
    std::vector<std::array<double, 3>> out;
    for (const Point& p : points) out.push_back({p[0], p[1], p[2]});
    return out;
}

} // namespace

// The two import forms on one file: tokens, comments, short lines, colours
// stored as their low byte; colours reach the caller of the plain form only
// when there is one per point.
TEST(PointList, ImportRules) {
    TestFolder folder;
    const auto file = folder / "p.xyz";
    TestFolder::write(file, "1 2 3\n# 7 8 9\n4,5,6,255,0,128\n1 2\n\t-1.5  2e2\t0.25 300 -1 44 99\n");
    std::vector<Point> points;
    std::vector<ColorS> colours;
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), ", \t", &points, &colours), 0);
    EXPECT_EQ(plain(points), (std::vector<std::array<double, 3>>{{1, 2, 3}, {4, 5, 6}, {-1.5, 200, 0.25}}));
    EXPECT_EQ(colours, (std::vector<ColorS>{{255, 0, 128}, {44, 255, 44}}));

    // Two colours for three points: the caller's list stays as it was.
    std::vector<ColorS> kept = {ColorS(1, 2, 3)};
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), &points, &kept), 0);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(kept, (std::vector<ColorS>{ColorS(1, 2, 3)}));
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), &points, nullptr), 0);

    // One colour per point reaches the caller; other separators are honoured.
    TestFolder::write(file, "1;2;3;10;20;30\n4;5;6;-1;256;511\n");
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), &points, &kept), 0);
    EXPECT_TRUE(points.empty());  // ";" is no separator here: one token a line
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), ";", &points, &colours), 0);
    EXPECT_EQ(colours, (std::vector<ColorS>{{10, 20, 30}, {255, 0, 255}}));
    TestFolder::write(file, "1 2 3 10 20 30\n4 5 6 -1 256 511\n");
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), &points, &kept), 0);
    EXPECT_EQ(kept, (std::vector<ColorS>{{10, 20, 30}, {255, 0, 255}}));
}

// Files that are no point lists give no points and no crash; files that
// cannot be read give -50; missing inputs -102.
TEST(PointList, BrokenFiles) {
    const struct {
        const char* file;
        int status;
        std::size_t points;
        std::size_t colours;
    } cases[] = {
        {"empty.xyz", 0, 0, 0},
        {"binary_garbage.xyz", 0, 0, 0},
        {"comments_only.xyz", 0, 0, 0},
        {"short_lines.xyz", 0, 0, 0},
        {"five_tokens_and_words.xyz", 0, 2, 0},
        {"long_line.xyz", 0, 1, 1},
        {"huge_numbers.xyz", 0, 1, 1},
        {"no_such_file.xyz", Ioxen::eIoxenStepFailed, 0, 0},
        {"", Ioxen::eIoxenStepFailed, 0, 0},  // the folder itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<Point> points = {Point(9, 9, 9)};
        std::vector<ColorS> colours = {ColorS()};
        EXPECT_EQ(CDAOPointCloudAdapter::ImportFile(wide(kData / c.file).c_str(), ", \t", &points, &colours), c.status);
        EXPECT_EQ(points.size(), c.points);
        EXPECT_EQ(colours.size(), c.colours);
    }
    std::vector<Point> points;
    std::vector<ColorS> colours;
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(kData / "huge_numbers.xyz").c_str(), ", \t", &points, &colours), 0);
    // Numbers out of range read as 0; "nan" is read as the C library reads it.
    EXPECT_EQ(points[0][0], 0.0);
    EXPECT_TRUE(std::isnan(points[0][2]));
    EXPECT_EQ(colours[0], ColorS(0, 0, 7));
    EXPECT_EQ(CDAOPointCloudAdapter::ImportFile(wide(kData / "empty.xyz").c_str(), ", \t", nullptr, &colours),
              Ioxen::eIoxenMissingInput);
    EXPECT_EQ(CDAOPointCloudAdapter::ImportFile(wide(kData / "empty.xyz").c_str(), nullptr, &points, &colours),
              Ioxen::eIoxenMissingInput);
}

// Points and colours written, one line each, six decimals; colours only
// when there is one per point; a failed write is -50 and keeps the old file.
TEST(PointList, Export) {
    TestFolder folder;
    const auto file = folder / "out.xyz";
    const std::vector<Point> points = {{1, 2, 3}, {-0.5, 1e-7, 1234567.125}, {0, 0, 0}};
    ASSERT_EQ(CDAOPointCloudAdapter::ExportFile(wide(file).c_str(), points,
                                                {ColorS(1, 2, 3), ColorS(255, 0, 128), ColorS()}),
              0);
    EXPECT_EQ(TestFolder::read(file), "1.000000 2.000000 3.000000 1 2 3\n"
                                      "-0.500000 0.000000 1234567.125000 255 0 128\n"
                                      "0.000000 0.000000 0.000000 255 255 255\n");
    ASSERT_EQ(CDAOPointCloudAdapter::ExportFile(wide(file).c_str(), points, {ColorS(), ColorS()}), 0);
    EXPECT_EQ(TestFolder::read(file), "1.000000 2.000000 3.000000\n"
                                      "-0.500000 0.000000 1234567.125000\n"
                                      "0.000000 0.000000 0.000000\n");
    // The widest numbers still fit one line.
    ASSERT_EQ(CDAOPointCloudAdapter::ExportFile(wide(file).c_str(), {Point(-1.7e308, -1.7e308, -1.7e308)},
                                                {ColorS()}),
              0);
    std::vector<Point> back;
    std::vector<ColorS> colours;
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFile(wide(file).c_str(), &back, &colours), 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0][1], -1.7e308);
    EXPECT_EQ(colours.size(), 1u);

    TestFolder::write(file, "old content");
    EXPECT_EQ(CDAOPointCloudAdapter::ExportFile(wide(folder / "missing" / "p.xyz").c_str(), points),
              Ioxen::eIoxenStepFailed);
    EXPECT_EQ(TestFolder::read(file), "old content");
    ASSERT_EQ(CDAOPointCloudAdapter::ExportFile(wide(file).c_str(), points), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xyz.back"));
}

// Mesh files as point sources: effective vertices in id order with their
// colours; the reader's status passed up with no point.
TEST(PointList, ImportFromMeshFile) {
    TestFolder folder;
    TestFolder::write(folder / "c.ply",
                      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                      "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
                      "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                      "0 0 0 255 0 0\n1 0 0 0 128 0\n0 1 0 0 0 255\n3 0 1 2\n");
    std::vector<Point> points;
    std::vector<ColorS> colours;
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFromMeshFile(wide(folder / "c.ply").c_str(), &points, &colours), 0);
    EXPECT_EQ(plain(points), (std::vector<std::array<double, 3>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], ColorS(255, 0, 0));
    EXPECT_EQ(colours[2], ColorS(0, 0, 255));

    TestFolder::write(folder / "plain.OFF", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFromMeshFile(wide(folder / "plain.OFF").c_str(), &points, &colours), 0);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_TRUE(colours.empty());

    // Without a material registry the OBJ reader does not open its material
    // library: a missing one costs no points.
    TestFolder::write(folder / "m.obj", "mtllib missing.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_EQ(CDAOPointCloudAdapter::ImportFromMeshFile(wide(folder / "m.obj").c_str(), &points, &colours), 0);
    EXPECT_EQ(points.size(), 3u);
    TestFolder::write(folder / "bad.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 9\n");
    TestFolder::write(folder / "p.xyz", "1 2 3\n");
    TestFolder::write(folder / "noext", "1 2 3\n");
    const struct {
        std::filesystem::path file;
        int status;
    } failures[] = {
        {folder / "bad.off", Ioxen::eIoxenNotRecognised},
        {folder / "p.xyz", Ioxen::eIoxenUnsupportedExtension},
        {folder / "noext", Ioxen::eIoxenNoExtension},
        {"", Ioxen::eIoxenEmptyPath},
        {folder / "broken.off", Ioxen::eIoxenFileAccess},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.file.string());
        points = {Point(1, 1, 1)};
        colours = {ColorS()};
        EXPECT_EQ(CDAOPointCloudAdapter::ImportFromMeshFile(wide(c.file).c_str(), &points, &colours), c.status);
        EXPECT_TRUE(points.empty());
        EXPECT_TRUE(colours.empty());
    }
}
