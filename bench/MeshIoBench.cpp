// Reading and writing mesh files (binary STL, OBJ, binary PLY) of large
// synthetic spheres, side by side with assimp and, when it is installed,
// Open3D. Every library reads the same files; each writes its own.
//
//   mesh_io_bench [--mesh_sizes=1000000,5000000] [benchmark flags]
//
// Benchmark names read <read|write>/<format>/<library>/<triangles>. Our side
// goes through the model object's import and export by extension. Readers
// are taken as each library's defaults: ours welds STL vertices, assimp and
// Open3D keep three vertices per STL triangle.
#include <benchmark/benchmark.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#if defined(TRIVANTA_BENCH_HAVE_OPEN3D)
#include <open3d/geometry/TriangleMesh.h>
#include <open3d/io/TriangleMeshIO.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <platform/TextConversion.h>

#include "SyntheticMesh.h"

namespace {

namespace fs = std::filesystem;

struct Format {
    const char* name;       // file extension
    const char* assimpId;   // assimp exporter id
    const wchar_t* options; // our export options
};

constexpr Format kFormats[] = {{"stl", "stlb", L"binary"}, {"obj", "obj", L""}, {"ply", "plyb", L"binary"}};

fs::path scratchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mesh-io-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// OBJ and PLY files written independently of every library under test.
bool writeObj(const bench::SyntheticMesh& mesh, const fs::path& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    for (const auto& p : mesh.points) std::fprintf(out, "v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
    for (const auto& t : mesh.triangles) std::fprintf(out, "f %d %d %d\n", t[0] + 1, t[1] + 1, t[2] + 1);
    return std::fclose(out) == 0;
}

bool writePly(const bench::SyntheticMesh& mesh, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << mesh.points.size()
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << mesh.triangles.size()
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<char> buffer;
    buffer.reserve(mesh.points.size() * 12 + mesh.triangles.size() * 13);
    for (const auto& p : mesh.points)
        for (double c : p) {
            const float f = static_cast<float>(c);
            buffer.insert(buffer.end(), reinterpret_cast<const char*>(&f), reinterpret_cast<const char*>(&f) + 4);
        }
    for (const auto& t : mesh.triangles) {
        buffer.push_back(3);
        buffer.insert(buffer.end(), reinterpret_cast<const char*>(t.data()), reinterpret_cast<const char*>(t.data()) + 12);
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    return static_cast<bool>(out);
}

struct Inputs {
    std::size_t triangles = 0;
    std::unique_ptr<Ioxen::CDAOPolyHedronI> model;
    std::unique_ptr<aiScene> scene;
#if defined(TRIVANTA_BENCH_HAVE_OPEN3D)
    open3d::geometry::TriangleMesh open3d;
#endif
    fs::path file(const char* format) const {
        return scratchFolder() / ("in-" + std::to_string(triangles) + "." + format);
    }
};

std::unique_ptr<aiScene> makeScene(const bench::SyntheticMesh& mesh) {
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode();
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
    scene->mNumMeshes = 1;
    auto* m = new aiMesh();
    scene->mMeshes = new aiMesh*[1]{m};
    m->mMaterialIndex = 0;
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mNumVertices = static_cast<unsigned>(mesh.points.size());
    m->mVertices = new aiVector3D[m->mNumVertices];
    for (std::size_t i = 0; i < mesh.points.size(); ++i)
        m->mVertices[i] = aiVector3D(static_cast<float>(mesh.points[i][0]), static_cast<float>(mesh.points[i][1]),
                                     static_cast<float>(mesh.points[i][2]));
    m->mNumFaces = static_cast<unsigned>(mesh.triangles.size());
    m->mFaces = new aiFace[m->mNumFaces];
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        aiFace& face = m->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        for (int c = 0; c < 3; ++c) face.mIndices[c] = static_cast<unsigned>(mesh.triangles[f][c]);
    }
    return scene;
}

Inputs& inputs(std::size_t triangles) {
    static std::vector<std::unique_ptr<Inputs>> made;
    for (auto& in : made)
        if (in->triangles == triangles) return *in;
    auto in = std::make_unique<Inputs>();
    in->triangles = triangles;
    const bench::SyntheticMesh mesh = bench::makeSphere(triangles);
    std::vector<Facetta::PolyHedronFactory::Point3> points;
    for (const auto& p : mesh.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    for (const auto& t : mesh.triangles) faces.emplace_back(t[0], t[1], t[2]);
    Facetta::PolyHedronI* poly = Facetta::PolyHedronFactory::createPolyHedron(points, faces);
    in->model.reset(Ioxen::CreateDAOPolyHedron(poly));
    in->scene = makeScene(mesh);
#if defined(TRIVANTA_BENCH_HAVE_OPEN3D)
    for (const auto& p : mesh.points) in->open3d.vertices_.emplace_back(p[0], p[1], p[2]);
    for (const auto& t : mesh.triangles) in->open3d.triangles_.emplace_back(t[0], t[1], t[2]);
    // Its STL writer needs facet normals.
    in->open3d.ComputeTriangleNormals();
#endif
    if (!bench::writeBinaryStl(mesh, in->file("stl")) || !writeObj(mesh, in->file("obj")) ||
        !writePly(mesh, in->file("ply")))
        std::abort();
    made.push_back(std::move(in));
    return *made.back();
}

// ---------------------------------------------------------------- readers and writers

bool oursRead(const fs::path& file, std::size_t& faces) {
    Ioxen::CDAOPolyHedronI* model = nullptr;
    const std::wstring path = Platform::wideFromPath(file);
    const int status = Ioxen::ImportFileDAOPolyHedron(model, path.c_str(), nullptr, nullptr, nullptr, nullptr);
    faces = model ? static_cast<std::size_t>(model->GetPolyHedron()->getNumberOfFaces()) : 0;
    Ioxen::DeleteDAOPolyHedron(model);
    return status == 0 || status == 10;
}

bool oursWrite(Inputs& in, const Format& format) {
    const std::wstring path = Platform::wideFromPath(scratchFolder() / (std::string("ours.") + format.name));
    return in.model->ExportFile(path.c_str(), format.options) == 0;
}

bool assimpRead(const fs::path& file, std::size_t& faces) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.string(), 0);
    faces = 0;
    if (!scene) return false;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) faces += scene->mMeshes[i]->mNumFaces;
    return true;
}

bool assimpWrite(Inputs& in, const Format& format) {
    Assimp::Exporter exporter;
    const fs::path file = scratchFolder() / (std::string("assimp.") + format.name);
    return exporter.Export(in.scene.get(), format.assimpId, file.string()) == AI_SUCCESS;
}

#if defined(TRIVANTA_BENCH_HAVE_OPEN3D)
bool open3dRead(const fs::path& file, std::size_t& faces) {
    open3d::geometry::TriangleMesh mesh;
    open3d::io::ReadTriangleMeshOptions options;
    const bool ok = open3d::io::ReadTriangleMesh(file.string(), mesh, options);
    faces = mesh.triangles_.size();
    return ok;
}

bool open3dWrite(Inputs& in, const Format& format) {
    const fs::path file = scratchFolder() / (std::string("open3d.") + format.name);
    return open3d::io::WriteTriangleMesh(file.string(), in.open3d, /*write_ascii=*/false, /*compressed=*/false,
                                         /*write_vertex_normals=*/false, /*write_vertex_colors=*/false,
                                         /*write_triangle_uvs=*/false);
}
#endif

using Reader = std::function<bool(const fs::path&, std::size_t&)>;
using Writer = std::function<bool(Inputs&, const Format&)>;

void registerRead(const Format& format, const char* library, Reader read, std::size_t triangles) {
    const std::string name = std::string("read/") + format.name + "/" + library + "/" + std::to_string(triangles);
    benchmark::RegisterBenchmark(name.c_str(), [format, read, triangles](benchmark::State& state) {
        const fs::path file = inputs(triangles).file(format.name);
        std::size_t faces = 0;
        for (auto _ : state) {
            if (!read(file, faces)) {
                state.SkipWithError("read failed");
                return;
            }
        }
        state.counters["faces"] = static_cast<double>(faces);
        state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}

void registerWrite(const Format& format, const char* library, Writer write, std::size_t triangles) {
    const std::string name = std::string("write/") + format.name + "/" + library + "/" + std::to_string(triangles);
    benchmark::RegisterBenchmark(name.c_str(), [format, write, triangles](benchmark::State& state) {
        Inputs& in = inputs(triangles);
        for (auto _ : state) {
            if (!write(in, format)) {
                state.SkipWithError("write failed");
                return;
            }
        }
    })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}

std::vector<std::size_t> parseSizes(int& argc, char** argv) {
    std::vector<std::size_t> sizes = {1000000, 5000000};
    const char* flag = "--mesh_sizes=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
        sizes.clear();
        for (const char* p = argv[i] + std::strlen(flag); *p;) {
            char* end = nullptr;
            sizes.push_back(std::strtoull(p, &end, 10));
            p = *end == ',' ? end + 1 : end;
            if (end == p && *p) break;
        }
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::size_t> sizes = parseSizes(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (std::size_t triangles : sizes) {
        for (const Format& format : kFormats) {
            registerRead(format, "ours", oursRead, triangles);
            registerRead(format, "assimp", assimpRead, triangles);
#if defined(TRIVANTA_BENCH_HAVE_OPEN3D)
            registerRead(format, "open3d", open3dRead, triangles);
#endif
        }
        for (const Format& format : kFormats) {
            registerWrite(format, "ours", oursWrite, triangles);
            registerWrite(format, "assimp", assimpWrite, triangles);
#if defined(TRIVANTA_BENCH_HAVE_OPEN3D)
            registerWrite(format, "open3d", open3dWrite, triangles);
#endif
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    fs::remove_all(scratchFolder(), error);
    return 0;
}
