#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyHedronOperator;
namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("facetta-dump-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const char* name) const { return (path / name).string(); }
};

std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double triangleArea(const double* a, const double* b, const double* c) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

struct Read {
    unsigned faces = 0, corners = 0, vertices = 0;
    double area = 0.0;
};

// What assimp sees: faces, corners, vertices and the area of the faces as fans.
Read readBack(const std::string& file) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file, 0);
    Read r;
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    if (!scene) return r;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        r.vertices += mesh.mNumVertices;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            ++r.faces;
            r.corners += face.mNumIndices;
            auto at = [&](unsigned k) {
                const aiVector3D& p = mesh.mVertices[face.mIndices[k]];
                return std::array<double, 3>{p.x, p.y, p.z};
            };
            for (unsigned k = 2; k < face.mNumIndices; ++k) {
                const auto a = at(0), b = at(k - 1), c = at(k);
                r.area += triangleArea(a.data(), b.data(), c.data());
            }
        }
    }
    return r;
}

// Two triangles and a quadrangle, a deleted face and an isolated vertex.
MeshPtr makeMixed() {
    auto mesh = makeMesh({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {3, 0, 0}, {3, 1, 0}, {9, 9, 9}, {0, 0, 5}},
                         {{0, 1, 2}, {0, 2, 3}, {1, 4, 5, 2}, {0, 1, 7}});
    mesh->deleteFace(3, false, nullptr, true);
    return mesh;
}

TEST(OperatorFaceDumps, ReadBackByAssimp) {
    TempFolder folder;
    auto mesh = makeMixed();
    const double area = 2.0 + 1.0;  // the 2 x 1 rectangle of triangles and the unit quadrangle
    struct Case {
        const char* file;
        int format;  // 0 STL, 1 OFF, 2 PLY
        std::uint16_t options;
        unsigned faces, corners;
    };
    const std::vector<Case> cases{
        {"text.stl", 0, 0, 4, 12},  {"binary.stl", 0, 1, 4, 12},         {"mesh.off", 1, 0, 3, 10},
        {"ascii.ply", 2, 0, 3, 10}, {"binary-double.ply", 2, 3, 3, 10}, {"ascii-double.ply", 2, 2, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = folder.file(c.file);
        if (c.format == 0) PolyHedronOperator::ExportToSTL(*mesh, file, c.options);
        else if (c.format == 1) PolyHedronOperator::ExportToOFF(*mesh, file);
        else PolyHedronOperator::ExportToPLY(*mesh, file, c.options);
        const Read r = readBack(file);
        EXPECT_EQ(r.faces, c.faces);
        EXPECT_EQ(r.corners, c.corners);
        EXPECT_NEAR(r.area, area, 1e-6);
    }
    EXPECT_EQ(fs::file_size(folder.file("binary.stl")), 84u + 50u * 4u);

    // OFF leaves out the isolated vertex and the one only a deleted face used.
    EXPECT_EQ(readAll(folder.file("mesh.off")).substr(0, 12), "OFF\n6 3 0\n0.");
    // PLY writes the whole vertex table so that indices stay mesh ids.
    const std::string ply = readAll(folder.file("ascii.ply"));
    EXPECT_EQ(ply.substr(0, ply.find("end_header\n") + 11),
              "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
              "element face 3\nproperty list uchar int vertex_indices\nend_header\n");
    EXPECT_NE(ply.find("\n4 1 4 5 2\n"), std::string::npos);
}

TEST(OperatorFaceDumps, FaceListsAndEmptySelections) {
    TempFolder folder;
    auto mesh = makeMixed();
    const std::vector<std::int32_t> quadOnly{2, 2};
    PolyHedronOperator::ExportFacesToPLY(*mesh, folder.file("renumbered.ply"), &quadOnly, 0);
    const std::string ply = readAll(folder.file("renumbered.ply"));
    EXPECT_NE(ply.find("element vertex 4\n"), std::string::npos);
    EXPECT_NE(ply.find("element face 2\n"), std::string::npos);
    EXPECT_NE(ply.find("end_header\n2 0 0\n2 1 0\n3 0 0\n3 1 0\n4 0 2 3 1\n4 0 2 3 1\n"), std::string::npos);
    PolyHedronOperator::ExportFacesToPLY(*mesh, folder.file("table.ply"), &quadOnly, 4);
    EXPECT_NE(readAll(folder.file("table.ply")).find("element vertex 8\n"), std::string::npos);
    PolyHedronOperator::ExportFacesToOFF(*mesh, folder.file("list.off"), &quadOnly);
    EXPECT_EQ(readAll(folder.file("list.off")),
              "OFF\n4 2 0\n2.00000000 0.00000000 0.00000000\n2.00000000 1.00000000 0.00000000\n"
              "3.00000000 0.00000000 0.00000000\n3.00000000 1.00000000 0.00000000\n4 0 2 3 1\n4 0 2 3 1\n");

    const std::vector<std::int32_t> none;
    PolyHedronOperator::ExportFacesToSTL(*mesh, folder.file("none.stl"), &none, 0);
    EXPECT_FALSE(fs::exists(folder.file("none.stl")));
    PolyHedronOperator::ExportFacesToOFF(*mesh, folder.file("none.off"), &none);
    EXPECT_EQ(readAll(folder.file("none.off")), "OFF\n0 0 0\n");
    PolyHedronOperator::ExportFacesToPLY(*mesh, folder.file("none.ply"), &none, 1);
    ASSERT_TRUE(fs::exists(folder.file("none.ply")));
    EXPECT_EQ(fs::file_size(folder.file("none.ply")), 0u);

    // A file that cannot be created: nothing written, PLY says so on standard error.
    ::testing::internal::CaptureStderr();
    PolyHedronOperator::ExportToPLY(*mesh, folder.file("missing/dir.ply"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "RPly: Unable to create file\n");
    PolyHedronOperator::ExportToSTL(*mesh, folder.file("missing/dir.stl"), 0);
    EXPECT_FALSE(fs::exists(folder.file("missing/dir.stl")));
}

// Text STL numbers come back as the same doubles; degenerate facets get a
// zero normal, not a division by zero.
TEST(OperatorFaceDumps, TextStlRoundTripsDoubles) {
    TempFolder folder;
    const Point3 a(0.1, 1.0 / 3.0, -2.0e-7), b(1e6 + 0.123456789, 2.0 / 7.0, 5.5), c(-3.25, 1e-300, 7.0 / 9.0);
    auto mesh = makeMesh({a, b, c, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {3, 4, 5}});
    PolyHedronOperator::ExportToSTL(*mesh, folder.file("exact.stl"), 0);
    std::istringstream in(readAll(folder.file("exact.stl")));
    std::string word;
    std::vector<Point3> vertices, normals;
    while (in >> word) {
        if (word != "vertex" && word != "normal") continue;
        double x, y, z;
        in >> x >> y >> z;
        (word == "vertex" ? vertices : normals).emplace_back(x, y, z);
    }
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(vertices[0], a);
    EXPECT_EQ(vertices[1], b);
    EXPECT_EQ(vertices[2], c);
    ASSERT_EQ(normals.size(), 2u);
    EXPECT_EQ(normals[1], Point3(0, 0, 0));
    EXPECT_NEAR(normals[0].length(), 1.0, 1e-15);
}

} // namespace
