// Reading and writing GLB files of large textured grids (UVs, two materials,
// a 1024 x 1024 picture), side by side with assimp; the glTF loader's bare
// parse is the floor of reading.
//
//   glb_bench [--mesh_sizes=1000000,5000000] [benchmark flags]
//
// Names read <read|write>/glb/<library>/<triangles>. Every reader reads the
// same file (ours, checked by assimp); each writer writes its own.
#include <benchmark/benchmark.h>

#include <assimp/Exporter.hpp>
#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/DAOGLBFileReaderI.h>
#include <ioxen/DAOGLBFileWriterI.h>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>

#include "SyntheticMesh.h"

bool bareLoad(const std::string& path, std::size_t& triangles);

namespace {

namespace fs = std::filesystem;

fs::path scratchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "glb-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

cv::Mat picture() {
    cv::Mat rgb(1024, 1024, CV_8UC3);
    for (int r = 0; r < rgb.rows; ++r)
        for (int c = 0; c < rgb.cols; ++c)
            rgb.at<cv::Vec3b>(r, c) = cv::Vec3b(static_cast<unsigned char>(r), static_cast<unsigned char>(c),
                                                static_cast<unsigned char>((r ^ c) & 0xff));
    return rgb;
}

struct Inputs {
    std::size_t triangles = 0;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::unique_ptr<aiScene> scene;
    fs::path file() const { return scratchFolder() / ("in-" + std::to_string(triangles) + ".glb"); }
};

// Two meshes (one per material) sharing the grid's numbering, for assimp.
std::unique_ptr<aiScene> makeScene(const bench::SyntheticMesh& grid, const std::vector<std::array<double, 2>>& uv,
                                   std::size_t half, const std::vector<unsigned char>& png) {
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode();
    scene->mRootNode->mNumMeshes = 2;
    scene->mRootNode->mMeshes = new unsigned[2]{0, 1};
    scene->mNumMaterials = 2;
    scene->mMaterials = new aiMaterial*[2]{new aiMaterial(), new aiMaterial()};
    aiString texture("*0");
    scene->mMaterials[0]->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
    const aiColor4D red(1, 0, 0, 1);
    scene->mMaterials[1]->AddProperty(&red, 1, AI_MATKEY_COLOR_DIFFUSE);
    scene->mNumTextures = 1;
    scene->mTextures = new aiTexture*[1]{new aiTexture()};
    aiTexture& t = *scene->mTextures[0];
    t.mWidth = static_cast<unsigned>(png.size());
    t.mHeight = 0;
    std::strcpy(t.achFormatHint, "png");
    t.pcData = reinterpret_cast<aiTexel*>(new unsigned char[png.size()]);
    std::memcpy(t.pcData, png.data(), png.size());
    scene->mNumMeshes = 2;
    scene->mMeshes = new aiMesh*[2];
    for (unsigned k = 0; k < 2; ++k) {
        auto* m = new aiMesh();
        scene->mMeshes[k] = m;
        m->mMaterialIndex = k;
        m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        m->mNumVertices = static_cast<unsigned>(grid.points.size());
        m->mVertices = new aiVector3D[m->mNumVertices];
        m->mTextureCoords[0] = new aiVector3D[m->mNumVertices];
        m->mNumUVComponents[0] = 2;
        for (std::size_t i = 0; i < grid.points.size(); ++i) {
            m->mVertices[i] = aiVector3D(static_cast<float>(grid.points[i][0]), static_cast<float>(grid.points[i][1]),
                                         static_cast<float>(grid.points[i][2]));
            m->mTextureCoords[0][i] = aiVector3D(static_cast<float>(uv[i][0]), static_cast<float>(uv[i][1]), 0);
        }
        const std::size_t begin = k == 0 ? 0 : half, end = k == 0 ? half : grid.triangles.size();
        m->mNumFaces = static_cast<unsigned>(end - begin);
        m->mFaces = new aiFace[m->mNumFaces];
        for (std::size_t f = begin; f < end; ++f) {
            aiFace& face = m->mFaces[f - begin];
            face.mNumIndices = 3;
            face.mIndices = new unsigned[3];
            for (int c = 0; c < 3; ++c) face.mIndices[c] = static_cast<unsigned>(grid.triangles[f][c]);
        }
    }
    return scene;
}

Inputs& inputs(std::size_t triangles) {
    static std::vector<std::unique_ptr<Inputs>> made;
    for (auto& in : made)
        if (in->triangles == triangles) return *in;
    auto in = std::make_unique<Inputs>();
    in->triangles = triangles;
    const bench::SyntheticMesh grid = bench::makeGridWithFaces(triangles);
    double width = 1, height = 1;
    for (const auto& p : grid.points) width = std::max(width, p[0]), height = std::max(height, p[1]);
    std::vector<std::array<double, 2>> uv;
    std::vector<Facetta::PolyHedronFactory::Point3> points;
    std::vector<Facetta::PolyHedronFactory::Point2> uvPoints;
    for (const auto& p : grid.points) {
        uv.push_back({p[0] / width, p[1] / height});
        points.emplace_back(p[0], p[1], p[2]);
        uvPoints.emplace_back(p[0] / width, p[1] / height);
    }
    std::vector<Facetta::PolygonFaceS> faces;
    for (const auto& t : grid.triangles) faces.emplace_back(t[0], t[1], t[2]);
    std::vector<Facetta::PolygonFaceS> uvFaces = faces;
    std::vector<std::int32_t> relation(faces.size());
    for (std::size_t f = 0; f < relation.size(); ++f) relation[f] = static_cast<std::int32_t>(f);
    in->mesh.reset(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));

    // The upper half of the faces under a textured material, the rest red.
    Chromat::MaterialManagerI& materials = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    Pixelry::ImageI* image = nullptr;
    Ioxen::CDAOImageManagerI::getDAOImageManager().createImage(image);
    const cv::Mat rgb = picture();
    image->setMatrix(rgb);
    image->setName(L"grid.png");
    Chromat::MaterialI* textured = Chromat::MaterialFactory::createGeneralMaterial(materials);
    textured->setColorMode(1);
    textured->setTextureId(image->getID());
    Chromat::MaterialI* red = Chromat::MaterialFactory::createGeneralMaterial(materials);
    const float rgbRed[3] = {1, 0, 0};
    red->setColorMode(0);
    red->setDiffuseColor(rgbRed);
    Facetta::FaceAttributeU value;
    value.iValue = red->getId();
    in->mesh->enableAttribute(10002, &value);
    const std::size_t half = grid.triangles.size() / 2;
    value.iValue = textured->getId();
    for (std::size_t f = 0; f < half; ++f) in->mesh->setAttribute(static_cast<std::int32_t>(f), 10002, value, false);

    std::vector<unsigned char> png;
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    cv::imencode(".png", bgr, png);
    in->scene = makeScene(grid, uv, half, png);

    std::unique_ptr<Ioxen::DAOGLBFileWriterI> writer(Ioxen::DAOGLBFileWriterI::CreateGLBFileWriter());
    writer->SetPolyHedron(in->mesh.get());
    if (writer->Write2(Platform::wideFromPath(in->file()), nullptr) != 0) std::abort();
    made.push_back(std::move(in));
    return *made.back();
}

bool oursRead(const fs::path& file, std::size_t& faces) {
    std::unique_ptr<Ioxen::DAOGLBFileReaderI> reader(Ioxen::DAOGLBFileReaderI::CreateGLBFileReader());
    Facetta::PolyHedronI* mesh = nullptr;
    const bool ok = reader->Read(Platform::wideFromPath(file), nullptr) == 0 && reader->Transfer(mesh, nullptr) == 0;
    faces = mesh ? static_cast<std::size_t>(mesh->getNumberOfFaces()) : 0;
    delete mesh;
    return ok;
}

bool assimpRead(const fs::path& file, std::size_t& faces) {
    const aiScene* scene = aiImportFile(file.c_str(), 0);
    faces = 0;
    if (!scene) return false;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) faces += scene->mMeshes[i]->mNumFaces;
    aiReleaseImport(scene);
    return true;
}

bool tinygltfRead(const fs::path& file, std::size_t& faces) { return bareLoad(file.string(), faces); }

bool oursWrite(Inputs& in) {
    std::unique_ptr<Ioxen::DAOGLBFileWriterI> writer(Ioxen::DAOGLBFileWriterI::CreateGLBFileWriter());
    writer->SetPolyHedron(in.mesh.get());
    return writer->Write2(Platform::wideFromPath(scratchFolder() / "ours.glb"), nullptr) == 0;
}

bool assimpWrite(Inputs& in) {
    Assimp::Exporter exporter;
    return exporter.Export(in.scene.get(), "glb2", (scratchFolder() / "assimp.glb").string()) == AI_SUCCESS;
}

void registerRead(const char* library, bool (*read)(const fs::path&, std::size_t&), std::size_t triangles) {
    const std::string name = std::string("read/glb/") + library + "/" + std::to_string(triangles);
    benchmark::RegisterBenchmark(name.c_str(), [read, triangles](benchmark::State& state) {
        const fs::path file = inputs(triangles).file();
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

void registerWrite(const char* library, bool (*write)(Inputs&), std::size_t triangles) {
    const std::string name = std::string("write/glb/") + library + "/" + std::to_string(triangles);
    benchmark::RegisterBenchmark(name.c_str(), [write, triangles](benchmark::State& state) {
        Inputs& in = inputs(triangles);
        for (auto _ : state) {
            if (!write(in)) {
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
            if (end == p) break;
            p = *end == ',' ? end + 1 : end;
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
        registerRead("ours", oursRead, triangles);
        registerRead("assimp", assimpRead, triangles);
        registerRead("tinygltf", tinygltfRead, triangles);
        registerWrite("ours", oursWrite, triangles);
        registerWrite("assimp", assimpWrite, triangles);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    fs::remove_all(scratchFolder(), error);
    return 0;
}
