#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include "BrokenFileCheck.h"
#include "ModelTestMeshes.h"
#include "TestFolder.h"
#include "formats/off/CDAOOffAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOOffAdapter;

namespace {

struct ReadResult {
    int status;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
};

ReadResult readText(const std::string& text) {
    std::istringstream in(text);
    Facetta::PolyHedronI* mesh = nullptr;
    ReadResult r;
    r.status = CDAOOffAdapter::ReadOffStream(mesh, in, nullptr);
    r.mesh.reset(mesh);
    return r;
}

} // namespace

TEST(OffReader, BrokenFilesAreRejectedAndLeaveTheMeshAlone) {
    const struct {
        const char* file;
        int reader;  // the reader's status
        int import;  // what the model's import reports
    } cases[] = {
        {"negative_vertex_count.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        {"negative_face_count.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        {"index_past_end.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        {"negative_index.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        {"two_corners.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        {"no_corners.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        {"nan_vertex.off", Ioxen::eIoxenNotRecognised, Ioxen::eIoxenNotRecognised},
        // The data ends before the declared content: nothing is built, and
        // the import does not let that pass for success.
        {"huge_counts.off", Ioxen::eIoxenDataShort, Ioxen::eIoxenNotRecognised},
        {"faces_missing.off", Ioxen::eIoxenDataShort, Ioxen::eIoxenNotRecognised},
        {"empty.off", Ioxen::eIoxenDataShort, Ioxen::eIoxenNotRecognised},
    };
    const auto read = [](Facetta::PolyHedronI*& mesh, const wchar_t* path) {
        return CDAOOffAdapter::ImportFile(mesh, path, nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expectBrokenFileRejected(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "off" / c.file, read, c.reader,
                                 c.import);
    }
}

TEST(OffReader, ReadsTheLayoutsOfTheFormat) {
    const std::string body = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n3 0 1 4\n4 0 1 2 3\n";
    const struct {
        const char* name;
        std::string text;
        int faces;
    } cases[] = {
        {"header on its own line", "OFF\n5 2 0\n" + body, 3},
        {"header and counts on one line", "off 5 2 0\n" + body, 3},
        {"comments between the counts and vertices", "OFF\n5 2 0\n# a comment\n#\n" + body, 3},
        {"comment token ending at the line end", "OFF #\n5 2 0\n" + body, 3},
        {"colours of COFF are read over",
         "COFF\n5 2 0\n0 0 0 1 1 1 1\n1 0 0 1 1 1 1\n1 1 0 1 1 1 1\n0 1 0 1 1 1 1\n0 0 1 1 1 1 1\n3 0 1 4\n4 0 1 2 3\n",
         3},
        {"last id without a line end", "OFF 3 1 0 0 0 0 1 0 0 0 1 0 3 0 1 2", 1},
        {"text before the keyword", "junk\nOFF 3 1 0 0 0 0 1 0 0 0 1 0 3 0 1 2\n", 1},
        // Larger polygons are filled with triangles over their outline.
        {"hexagon", "OFF 6 1 0\n2 0 0\n1 1.7 0\n-1 1.7 0\n-2 0 0\n-1 -1.7 0\n1 -1.7 0\n6 0 1 2 3 4 5\n", 4},
        {"pentagon beside a triangle",
         "OFF 6 2 0\n0 0 0\n2 0 0\n3 1 0\n1 2 0\n-1 1 0\n1 -2 0\n5 0 1 2 3 4\n3 0 5 1\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readText(c.text);
        ASSERT_EQ(r.status, 0);
        // The quadrangle is split into two triangles.
        EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
        for (std::int32_t f = -1; r.mesh->getNextFace(f) == 0;) EXPECT_TRUE(r.mesh->getPointerOfFace(f)->isTriangle());
    }
}

TEST(OffReader, StopsWhenAsked) {
    std::string text = "OFF 300 1 0\n";
    for (int i = 0; i < 300; ++i) text += std::to_string(i) + " 0 0\n";
    text += "3 0 1 2\n";
    std::istringstream in(text);
    StopAtOnce stop;
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(CDAOOffAdapter::ReadOffStream(mesh, in, &stop), Ioxen::eIoxenCancelled);
    EXPECT_EQ(mesh, nullptr);
}

TEST(OffWriter, WritesUsedVerticesRenumbered) {
    std::vector<Point3> points = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const auto mesh = makeMesh(points, {Facetta::PolygonFaceS(1, 2, 3), Facetta::PolygonFaceS(1, 3, 4)});
    std::ostringstream out;
    ASSERT_EQ(CDAOOffAdapter::WriteOffStream(*mesh, out), 0);
    EXPECT_EQ(out.str(), "OFF 4 2 0\n"
                         "0.00000000e+00 0.00000000e+00 0.00000000e+00\n"
                         "1.00000000e+00 0.00000000e+00 0.00000000e+00\n"
                         "1.00000000e+00 1.00000000e+00 0.00000000e+00\n"
                         "0.00000000e+00 1.00000000e+00 0.00000000e+00\n"
                         "3 0 1 2\n3 0 2 3\n");
}

TEST(OffWriter, FailuresKeepTheOldFile) {
    const auto empty = makeMesh({{0, 0, 0}}, {});
    TestFolder folder;
    const auto file = folder / "m.off";
    TestFolder::write(file, "old content");
    EXPECT_EQ(CDAOOffAdapter::ExportFile(*empty, wide(file).c_str()), Ioxen::eIoxenStepFailed);
    EXPECT_EQ(TestFolder::read(file), "old content");
    EXPECT_FALSE(std::filesystem::exists(folder / "m.off.back"));
}

// Written with ours, read by assimp and by ours with the same faces, box and volume.
TEST(OffWriter, RoundTripsThroughAssimp) {
    TestFolder folder;
    const auto file = folder / "diamond.off";
    const auto mesh = makeDiamond();
    ASSERT_EQ(CDAOOffAdapter::ExportFile(*mesh, wide(file).c_str()), 0);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh& other = *scene->mMeshes[0];
    EXPECT_EQ(other.mNumFaces, 8u);
    Box box;
    for (unsigned v = 0; v < other.mNumVertices; ++v) {
        const double p[3] = {other.mVertices[v].x, other.mVertices[v].y, other.mVertices[v].z};
        box.add(p);
    }
    const Box expected = boxOf(*mesh);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.lo[i], expected.lo[i], 1e-6);
        EXPECT_NEAR(box.hi[i], expected.hi[i], 1e-6);
    }
    Facetta::PolyHedronI* read = nullptr;
    ASSERT_EQ(CDAOOffAdapter::ImportFile(read, wide(file).c_str(), nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(read);
    EXPECT_EQ(read->getNumberOfFaces(), 8);
    EXPECT_NEAR(volumeOf(*read), volumeOf(*mesh), 1e-9);
}
