#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>

#include "TestFolder.h"
#include "formats/obj/CDAOObjAdapter.h"

using Ioxen::CDAOObjAdapter;

namespace {

std::vector<Ioxen::CharBuffer> words(const std::string& line) {
    std::vector<Ioxen::CharBuffer> out;
    Ioxen::tokenize(out, line.c_str(), " \t");
    return out;
}

Ioxen::CDAOMaterialManagerI& registry() { return Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(); }

void writePicture(const std::filesystem::path& file) {
    cv::Mat pixels(4, 6, CV_8UC3, cv::Scalar(10, 200, 30));
    ASSERT_TRUE(cv::imwrite(file.string(), pixels));
}

struct Colours {
    float ambient[3], diffuse[3], specular[3], shininess;
};

Colours coloursOf(const Chromat::MaterialI& m) {
    Colours c{};
    EXPECT_TRUE(m.getAmbientColor(c.ambient));
    m.getDiffuseColor(c.diffuse);
    EXPECT_TRUE(m.getSpecularColor(c.specular));
    EXPECT_TRUE(m.getShininess(c.shininess));
    return c;
}

} // namespace

TEST(MtlFile, ColourLines) {
    const struct {
        const char* line;
        int status;
        float r, g, b;
    } cases[] = {
        {"Kd", Ioxen::eIoxenNotRecognised, 9, 9, 9},
        {"Kd 0.5", 0, 0.5f, 0.5f, 0.5f},
        {"Kd 0.8 0.2 0.2", 0, 0.8f, 0.2f, 0.2f},
        {"Kd 0.8 0.2", Ioxen::eIoxenNotRecognised, 9, 9, 9},
        {"Kd 1 0 0 1", Ioxen::eIoxenNotRecognised, 9, 9, 9},
        {"Ka spectral ident.rfl 2", 0, 1, 1, 1},
        // CIE XYZ of equal parts is nearly neutral grey.
        {"Ks xyz 0.5", 0, 0.50005f, 0.5f, 0.49985f},
        {"Ks xyz 0 0 2", 0, 0, 0.1774f, 1},
        {"Ks xyz 0.5 0.5", Ioxen::eIoxenNotRecognised, 9, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        float colour[3] = {9, 9, 9};
        EXPECT_EQ(CDAOObjAdapter::ReadMtlColor(colour, words(c.line)), c.status);
        EXPECT_NEAR(colour[0], c.r, 1e-6);
        EXPECT_NEAR(colour[1], c.g, 1e-6);
        EXPECT_NEAR(colour[2], c.b, 1e-6);
    }
}

TEST(MtlFile, TextureFileOfAMapLine) {
    TestFolder folder;
    for (const char* name : {"tex.png", "my texture.png"}) TestFolder::write(folder / name, "x");
    const std::wstring dir = wide(folder.path()) + L"/";
    const std::string absolute = (folder / "tex.png").string();
    const struct {
        std::string line;
        int status;
        std::wstring path;
    } cases[] = {
        {"map_Kd tex.png", 0, dir + L"tex.png"},
        {"map_Kd  tex.png  ", 0, dir + L"tex.png"},
        {"map_Kd -s 1 1 1 tex.png", 0, dir + L"tex.png"},
        {"map_Kd -blendu on my texture.png", 0, dir + L"my texture.png"},
        {"map_Kd -o 1 2 tex.png -clamp on", 0, dir + L"tex.png"},
        {"map_Kd -mm 0 1 -bm 2 -imfchan r " + absolute, 0, Platform::fromUtf8(absolute)},
        {"map_Kd tex.png -texres 512", Ioxen::eIoxenCannotOpen, L""},
        {"map_Kd -clamp on", Ioxen::eIoxenCannotOpen, L""},
        {"map_Kd missing.png", Ioxen::eIoxenCannotOpen, L""},
        {"map_Kd", Ioxen::eIoxenNotRecognised, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::wstring path;
        EXPECT_EQ(CDAOObjAdapter::ResolveTextureFile(path, dir, words(c.line), c.line), c.status);
        EXPECT_EQ(path, c.path);
    }
}

TEST(MtlFile, ReadsMaterials) {
    TestFolder folder;
    writePicture(folder / "tex.png");
    const auto file = folder / "m.mtl";
    TestFolder::write(file, "# materials\r\n"
                            "newmtl a\r\nKd 0.8 0.2 0.2\r\n"
                            "newmtl shiny metal\nKa 0.1 0.1 0.1\nKd 0.5\nKs spectral\nNs 96.5\nillum 2\n"
                            "\n# " + std::string(3000, '-') + "\n"
                            "newmtl textured\nKd 1 1 1\n\tmap_Kd -s 1 1 1 tex.png\n"
                            "newmtl plain\n");
    CDAOObjAdapter::MaterialNameTable names = {{L"stale", 1}};
    ASSERT_EQ(CDAOObjAdapter::ReadMtlFile(registry(), names, wide(file).c_str()), 0);
    ASSERT_EQ(names.size(), 4u);
    ASSERT_EQ(names.count(L"stale"), 0u);

    const Chromat::MaterialI& a = *registry().getObject(names.at(L"a"));
    EXPECT_EQ(a.getColorMode(), 0);
    const Colours ca = coloursOf(a);
    EXPECT_EQ(ca.diffuse[0], 0.8f);
    EXPECT_EQ(ca.diffuse[2], 0.2f);
    EXPECT_EQ(ca.ambient[1], 0.f);
    EXPECT_EQ(ca.specular[0], 0.f);
    EXPECT_EQ(ca.shininess, 0.f);

    // A name ends at its first space.
    const Chromat::MaterialI& shiny = *registry().getObject(names.at(L"shiny"));
    const Colours cs = coloursOf(shiny);
    EXPECT_EQ(cs.ambient[2], 0.1f);
    EXPECT_EQ(cs.diffuse[1], 0.5f);
    EXPECT_EQ(cs.specular[0], 1.f);
    EXPECT_EQ(cs.shininess, 96.5f);

    const Chromat::MaterialI& textured = *registry().getObject(names.at(L"textured"));
    EXPECT_EQ(textured.getColorMode(), 1);
    ASSERT_GE(textured.getTextureId(), 0);
    const Pixelry::ImageI* image = Ioxen::CDAOImageManagerI::getDAOImageManager().getObject(textured.getTextureId());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getName(), L"tex.png");
    EXPECT_EQ(image->getMatrix().cols, 6);

    EXPECT_EQ(registry().getObject(names.at(L"plain"))->getColorMode(), 3);

    // A value the material refuses ends the read; what was made stays.
    TestFolder::write(file, "newmtl ok\nKd 0 0 1\nnewmtl bad\nKa 1.5 0 0\nnewmtl after\n");
    EXPECT_EQ(CDAOObjAdapter::ReadMtlFile(registry(), names, wide(file).c_str()), Ioxen::eIoxenStepFailed);
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(names.count(L"ok"), 1u);

    EXPECT_EQ(CDAOObjAdapter::ReadMtlFile(registry(), names, wide(folder / "none.mtl").c_str()),
              Ioxen::eIoxenFileAccess);
    EXPECT_TRUE(names.empty());
}

// Materials written from the registry and read back give the same values.
TEST(MtlFile, RoundTripThroughTheRegistry) {
    TestFolder folder;
    writePicture(folder / "source.png");
    Pixelry::ImageI* image = nullptr;
    ASSERT_GE(Ioxen::CDAOImageManagerI::getDAOImageManager().importImageFile(image, wide(folder / "source.png").c_str()),
              0);
    std::vector<int> ids;
    const struct {
        const wchar_t* name;
        int mode;
        float ambient, diffuse, specular, shininess;
    } made[] = {{L"one", 0, 0.125f, 0.5f, 1, 10}, {L"two", 0, 0, 0.333333f, 0.75f, 0.5f}, {L"pic", 1, 0.25f, 0, 0, 3}};
    for (const auto& m : made) {
        Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(registry());
        ASSERT_NE(material, nullptr);
        const float a[3] = {m.ambient, m.ambient, m.ambient}, d[3] = {m.diffuse, 0, 1}, s[3] = {0, m.specular, 0};
        material->setName(m.name);
        material->setColorMode(m.mode);
        material->setAmbientColor(a);
        material->setDiffuseColor(d);
        material->setSpecularColor(s);
        material->setShininess(m.shininess);
        if (m.mode == 1) material->setTextureId(image->getID());
        ids.push_back(material->getId());
    }
    const auto file = folder / "out" / "m.mtl";
    std::filesystem::create_directory(folder / "out");
    CDAOObjAdapter::MaterialIdTable written;
    ASSERT_EQ(CDAOObjAdapter::WriteMtlFile(registry(), written, {-1, ids[0], ids[1], ids[2]}, wide(file).c_str()), 0);
    EXPECT_EQ(written.size(), 3u);
    const std::string text = TestFolder::read(file);
    EXPECT_NE(text.find("newmtl one\r\nKa 0.125 0.125 0.125\r\nKd 0.5 0 1\r\nKs 0 1 0\r\nNs 10\r\n"), std::string::npos);
    EXPECT_NE(text.find("map_Kd source.png\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "source.png"));

    CDAOObjAdapter::MaterialNameTable names;
    ASSERT_EQ(CDAOObjAdapter::ReadMtlFile(registry(), names, wide(file).c_str()), 0);
    ASSERT_EQ(names.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Chromat::MaterialI& before = *registry().getObject(ids[i]);
        const Chromat::MaterialI& after = *registry().getObject(names.at(made[i].name));
        EXPECT_EQ(after.getColorMode(), before.getColorMode());
        const Colours b = coloursOf(before), r = coloursOf(after);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.ambient[k], b.ambient[k], 1e-6);
            EXPECT_NEAR(r.specular[k], b.specular[k], 1e-6);
            if (made[i].mode == 0) {
                EXPECT_NEAR(r.diffuse[k], b.diffuse[k], 1e-6);
            }
        }
        EXPECT_EQ(r.shininess, b.shininess);
    }
    const Pixelry::ImageI* texture = Ioxen::CDAOImageManagerI::getDAOImageManager().getObject(
        registry().getObject(names.at(L"pic"))->getTextureId());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cv::norm(texture->getMatrix(), image->getMatrix(), cv::NORM_INF), 0);

    // A second writing into the folder keeps the first picture.
    ASSERT_EQ(CDAOObjAdapter::WriteMtlFile(registry(), written, {ids[2]}, wide(file).c_str()), 0);
    EXPECT_NE(TestFolder::read(file).find("map_Kd source-0.png\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "m.mtl.back"));
}

TEST(MtlFile, FailedWritingKeepsThePreviousFile) {
    Chromat::MaterialI* undecided = Chromat::MaterialFactory::createGeneralMaterial(registry());
    ASSERT_NE(undecided, nullptr);
    undecided->setColorMode(3);
    Chromat::MaterialI* untextured = Chromat::MaterialFactory::createGeneralMaterial(registry());
    untextured->setColorMode(1);
    TestFolder folder;
    const auto file = folder / "m.mtl";
    for (const int id : {undecided->getId(), untextured->getId(), 1 << 30}) {
        SCOPED_TRACE(id);
        TestFolder::write(file, "previous");
        CDAOObjAdapter::MaterialIdTable written;
        EXPECT_EQ(CDAOObjAdapter::WriteMtlFile(registry(), written, {id}, wide(file).c_str()), Ioxen::eIoxenFileAccess);
        EXPECT_EQ(TestFolder::read(file), "previous");
        EXPECT_FALSE(std::filesystem::exists(folder / "m.mtl.back"));
    }
}

// Broken material files: the documented status and the materials read before
// the fault; an OBJ file naming one still opens, with 10 when the material
// file failed.
TEST(MtlFile, BrokenFiles) {
    const struct {
        const char* file;
        int status;
        std::size_t materials;
    } cases[] = {
        {"empty.mtl", 0, 0},
        {"garbage.mtl", 0, 0},
        {"colour_out_of_range.mtl", Ioxen::eIoxenStepFailed, 1},
        {"nan_colour.mtl", Ioxen::eIoxenStepFailed, 0},
        {"infinite_colour.mtl", Ioxen::eIoxenStepFailed, 0},
        {"negative_shininess.mtl", Ioxen::eIoxenStepFailed, 0},
        {"nan_shininess.mtl", Ioxen::eIoxenStepFailed, 0},
        {"missing_texture.mtl", 0, 1},
        {"texture_not_an_image.mtl", 0, 1},
        {"long_line.mtl", 0, 1},
        {"newmtl_without_name.mtl", 0, 0},
        {"colour_words_missing.mtl", 0, 1},
    };
    const std::filesystem::path data = std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "mtl";
    TestFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CDAOObjAdapter::MaterialNameTable names;
        EXPECT_EQ(CDAOObjAdapter::ReadMtlFile(registry(), names, wide(data / c.file).c_str()), c.status);
        EXPECT_EQ(names.size(), c.materials);
        for (const auto& [name, id] : names) {
            float colour[3];
            ASSERT_NE(registry().getObject(id), nullptr);
            ASSERT_TRUE(registry().getObject(id)->getDiffuseColor(colour));
            for (const float v : colour) EXPECT_TRUE(v >= 0 && v <= 1);
        }

        std::filesystem::copy_file(data / c.file, folder / "m.mtl", std::filesystem::copy_options::overwrite_existing);
        TestFolder::write(folder / "m.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
        Facetta::PolyHedronI* mesh = nullptr;
        EXPECT_EQ(CDAOObjAdapter::ImportFile(mesh, wide(folder / "m.obj").c_str(), nullptr, &registry(), nullptr,
                                             nullptr),
                  c.status < 0 ? Ioxen::eIoxenPartlyRead : 0);
        std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    }
}
