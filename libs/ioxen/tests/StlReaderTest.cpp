#include <gtest/gtest.h>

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
#include "formats/stl/CDAOStlAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOStlAdapter;

namespace {

struct ReadResult {
    int status;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    bool binary = false;
};

ReadResult readStl(const std::filesystem::path& file, const wchar_t* options = nullptr) {
    Facetta::PolyHedronI* mesh = nullptr;
    ReadResult r;
    r.status = CDAOStlAdapter::ImportFile(mesh, wide(file).c_str(), options, nullptr, &r.binary);
    r.mesh.reset(mesh);
    return r;
}

ReadResult readBytes(const std::string& bytes, const wchar_t* options = nullptr) {
    TestFolder folder;
    const auto file = folder / "mesh.stl";
    TestFolder::write(file, bytes);
    return readStl(file, options);
}

const std::array<float, 9> kTriangleA = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const std::array<float, 9> kTriangleB = {1, 0, 0, 1, 1, 0, 0, 1, 0};

} // namespace

// Broken files give the reader's error status and leave the caller's mesh
// (and, through the import, the caller's model pointer) as it was.
TEST(StlReader, BrokenFilesAreRejectedAndLeaveTheMeshAlone) {
    const struct {
        const char* file;
        int status;
    } cases[] = {
        {"empty.stl", Ioxen::eIoxenNotRecognised},
        {"truncated_binary.stl", Ioxen::eIoxenNotRecognised},
        {"nan_binary.stl", Ioxen::eIoxenNotRecognised},
        {"infinite_binary.stl", Ioxen::eIoxenNotRecognised},
        {"missing_endloop.stl", Ioxen::eIoxenNotRecognised},
        {"missing_vertex.stl", Ioxen::eIoxenNotRecognised},
        {"nan_text.stl", Ioxen::eIoxenNotRecognised},
        {"five_tokens.stl", Ioxen::eIoxenNotRecognised},
    };
    const auto read = [](Facetta::PolyHedronI*& mesh, const wchar_t* path) {
        return CDAOStlAdapter::ImportFile(mesh, path, L"merge_multi_solid", nullptr, nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expectBrokenFileRejected(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "stl" / c.file, read, c.status,
                                 c.status);
    }
}

TEST(StlReader, TellsBinaryFromText) {
    const std::string twoFacets = "solid x\n" + textFacet("0 0 0", "1 0 0", "0 1 0") +
                                  textFacet("1 0 0", "1 1 0", "0 1 0") + "endsolid x\n";
    std::string padded = twoFacets;
    // A text file whose size happens to be 84 + 50k stays text: its second line holds "facet".
    std::string sized = "solid x\n" + textFacet("0 0 0", "1 0 0", "0 1 0") + "endsolid x";
    while ((sized.size() - 84) % 50 != 0) sized.insert(7, " ");
    const struct {
        const char* name;
        std::string bytes;
        bool binary;
        int faces;
    } cases[] = {
        {"binary header beginning with solid", binaryStl("solid part", 2, {kTriangleA, kTriangleB}), true, 2},
        {"binary header without solid", binaryStl("part", 2, {kTriangleA, kTriangleB}), true, 2},
        {"text", twoFacets, false, 2},
        {"text sized like binary", sized, false, 1},
        {"capital keywords", "SOLID X\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\n"
                             "ENDLOOP\nENDFACET\nENDSOLID\n", false, 1},
        {"blank lines inside a facet", "solid x\nfacet normal 0 0 1\n outer loop\n\n vertex 0 0 0\n\n vertex 1 0 0\n"
                                       " vertex 0 1 0\n\n endloop\n endfacet\nendsolid\n", false, 1},
        {"carriage returns", "solid x\r\nfacet normal 0 0 1\r\nouter loop\r\nvertex 0 0 0\r\nvertex 1 0 0\r\n"
                             "vertex 0 1 0\r\nendloop\r\nendfacet\r\nendsolid\r\n", false, 1},
        {"header count below the records", binaryStl("part", 0, {kTriangleA, kTriangleB}), true, 2},
        {"header alone", binaryStl("part", 0, {}), true, 0},
        {"34 bytes without solid", std::string(34, 'a'), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readBytes(c.bytes);
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(r.mesh);
        EXPECT_EQ(r.binary, c.binary);
        EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
    }
}

// The complete records decide a binary mesh; the header's count never does
// (files with a wrong count are common), and a huge count reserves no more
// than the file can hold.
TEST(StlReader, BinaryRecordsDecideNotTheHeaderCount) {
    const struct {
        const char* name;
        std::string bytes;
        int faces;
    } cases[] = {
        {"count above the records", binaryStl("part", 5, {kTriangleA, kTriangleB}), 2},
        {"count near 2^32", binaryStl("part", 0xfffffff0u, {kTriangleA}), 1},
        {"file with count 5", TestFolder::read(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "stl" /
                                               "records_missing.stl"), 2},
        {"file with count 2^32 - 16", TestFolder::read(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "stl" /
                                                       "count_beyond_file.stl"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readBytes(c.bytes);
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(r.mesh);
        EXPECT_TRUE(r.binary);
        EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
    }
    // A partial last record is dropped.
    std::istringstream in(binaryStl("part", 2, {kTriangleA, kTriangleB}).substr(0, 84 + 50 + 30),
                          std::ios::binary);
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(CDAOStlAdapter::ImportFromBinaryFile(mesh, in, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    EXPECT_EQ(mesh->getNumberOfFaces(), 1);
}

TEST(StlReader, WeldsExactlyEqualVerticesOnly) {
    const float x = 1.0f;
    const float nextX = std::nextafter(x, 2.0f);
    const struct {
        const char* name;
        std::vector<std::array<float, 9>> triangles;
        int vertices;
        int faces;
    } cases[] = {
        {"shared edge", {kTriangleA, kTriangleB}, 4, 2},
        {"last bit differs", {{0, 0, 0, x, 0, 0, 0, 1, 0}, {nextX, 0, 0, 1, 1, 0, 0, 1, 0}}, 5, 2},
        {"signed zeros", {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {-0.0f, -0.0f, -0.0f, 0, 1, 0, -1, 0, 0}}, 4, 2},
        // The corners of a dropped facet stay as vertices.
        {"two equal corners", {kTriangleA, {5, 5, 5, 5, 5, 5, 6, 6, 6}}, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readBytes(binaryStl("part", static_cast<std::uint32_t>(c.triangles.size()), c.triangles));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(effectiveVertices(*r.mesh), c.vertices);
        EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
    }
}

// Grid-aligned data is the case a weak weld hash handles worst; every grid
// point must come out once.
TEST(StlReader, WeldsAGrid) {
    const int n = 120;
    std::vector<std::array<float, 9>> triangles;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x0 = float(i), x1 = float(i + 1), y0 = float(j), y1 = float(j + 1);
            triangles.push_back({x0, y0, 0, x1, y0, 0, x1, y1, 0});
            triangles.push_back({x0, y0, 0, x1, y1, 0, x0, y1, 0});
        }
    const ReadResult binary = readBytes(binaryStl("grid", static_cast<std::uint32_t>(triangles.size()), triangles));
    ASSERT_EQ(binary.status, 0);
    EXPECT_EQ(effectiveVertices(*binary.mesh), (n + 1) * (n + 1));
    EXPECT_EQ(binary.mesh->getNumberOfFaces(), 2 * n * n);

    std::string text = "solid grid\n";
    for (const auto& t : triangles) {
        std::string corner[3];
        for (int c = 0; c < 3; ++c)
            // Two spellings of one number are one vertex.
            corner[c] = std::to_string(int(t[3 * c])) + (c == 1 ? ".00" : "") + " " + std::to_string(int(t[3 * c + 1])) + " 0";
        text += textFacet(corner[0], corner[1], corner[2]);
    }
    const ReadResult fromText = readBytes(text + "endsolid grid\n");
    ASSERT_EQ(fromText.status, 0);
    EXPECT_EQ(effectiveVertices(*fromText.mesh), (n + 1) * (n + 1));
}

TEST(StlReader, SeveralSolidsMergeOnlyWhenAsked) {
    const std::string file = "solid a\n" + textFacet("0 0 0", "1 0 0", "0 1 0") + "endsolid a\nsolid b\n" +
                             textFacet("1 0 0", "1 1 0", "0 1 0") + "endsolid b\n";
    const ReadResult merged = readBytes(file, L"merge_same_uv,merge_multi_solid");
    ASSERT_EQ(merged.status, 0);
    EXPECT_EQ(merged.mesh->getNumberOfFaces(), 2);
    EXPECT_EQ(effectiveVertices(*merged.mesh), 4);
    const ReadResult first = readBytes(file);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.mesh->getNumberOfFaces(), 1);
}

TEST(StlReader, LongLinesAreNotSilentlyDropped) {
    // A comment line too long for the line buffer ends neither reader early.
    const std::string file = "solid a\n" + textFacet("0 0 0", "1 0 0", "0 1 0") + std::string(3000, 'c') + "\n" +
                             textFacet("1 0 0", "1 1 0", "0 1 0") + "endsolid a\n";
    const ReadResult r = readBytes(file);
    EXPECT_EQ(r.status, Ioxen::eIoxenNotRecognised);
    EXPECT_FALSE(r.mesh);
}

TEST(StlReader, StopsWhenAsked) {
    std::vector<std::array<float, 9>> triangles;
    for (int i = 0; i < 300; ++i) triangles.push_back({float(i), 0, 0, float(i), 1, 0, float(i), 0, 1});
    std::string text = "solid a\n";
    for (int i = 0; i < 300; ++i) text += textFacet(std::to_string(i) + " 0 0", std::to_string(i) + " 1 0", std::to_string(i) + " 0 1");
    for (const std::string& bytes : {binaryStl("part", 300, triangles), text + "endsolid\n"}) {
        TestFolder folder;
        TestFolder::write(folder / "m.stl", bytes);
        StopAtOnce stop;
        auto box = makeBox(0, 0, 0, 1, 1, 1);
        Facetta::PolyHedronI* mesh = box.get();
        EXPECT_EQ(CDAOStlAdapter::ImportFile(mesh, wide(folder / "m.stl").c_str(), nullptr, &stop, nullptr),
                  Ioxen::eIoxenCancelled);
        EXPECT_EQ(mesh, box.get());
        EXPECT_EQ(stop.questions, 1);
    }
}
