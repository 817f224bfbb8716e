#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <ioxen/CDAOProductionSettingI.h>
#include <ioxen/EIoxenReturn.h>

#include "formats/ply/CDAOPlyAdapter.h"

using Ioxen::CDAOPlyAdapter;

namespace {

struct Header {
    int status;
    std::int32_t format;
    std::vector<Ioxen::PlyElementS> elements;
    std::vector<std::wstring> textures;
    std::string rest;  // what the stream holds after the header
};

Header readHeader(const std::string& text) {
    std::istringstream in(text);
    CDAOPlyAdapter adapter(L"m.ply", nullptr, nullptr);
    adapter.setInput(in);
    Header h;
    h.status = adapter.ReadPlyHeader();
    h.format = adapter.format();
    h.elements = adapter.elements();
    h.textures = adapter.textureNames();
    h.rest = std::string(std::istreambuf_iterator<char>(in), {});
    return h;
}

std::string names(const Header& h) {
    std::string out;
    for (const auto& e : h.elements) {
        out += std::string(e.name) + "(" + std::to_string(e.count) + ":";
        for (const auto& p : e.properties) out += " " + std::string(p.name);
        out += ")";
    }
    return out;
}

} // namespace

TEST(PlyHeader, AcceptsTheGrammarAndRejectsTheRest) {
    const struct {
        const char* name;
        std::string text;
        int status;
        const char* elements;
        std::vector<std::wstring> textures;
    } cases[] = {
        {"capitals", "PLY\nFORMAT ASCII 1.0\nELEMENT VERTEX 8\nPROPERTY FLOAT X\nproperty uchar Red\nEND_HEADER\n", 0,
         "vertex(8: x red)", {}},
        {"texture names lower-cased and cut at a comma",
         "ply\nformat ascii 1.0\ncomment TextureFile Tex_A.PNG\ncomment TextureFile b,c.png\ncomment TextureFile\n"
         "end_header\n",
         0, "", {L"tex_a.png", L"b"}},
        {"version 2.0", "ply\nformat binary_big_endian 2.0\nend_header\n", 0, "", {}},
        {"a comment ends an element",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\ncomment between\nproperty float y\n"
         "element face 2\nproperty list uint8 int32 vertex_indices\nend_header\n",
         0, "vertex(3: x)face(2: vertex_indices)", {}},
        {"an element line of two words starts no element",
         "ply\nformat ascii 1.0\nelement vertex\nobj_info a b c\nelement face 1\nend_header\n", 0, "face(1:)", {}},
        {"no element", "ply\nformat ascii 1.0\nend_header\n", 0, "", {}},
        {"empty", "", -105, "", {}},
        {"empty first line", "\nply\nformat ascii 1.0\nend_header\n", -105, "", {}},
        {"no version", "ply\nformat ascii\nend_header\n", -105, "", {}},
        {"unknown encoding", "ply\nformat binary 1.0\nend_header\n", -105, "", {}},
        {"list line of four words", "ply\nformat ascii 1.0\nelement f 1\nproperty list uchar int\nend_header\n", -105,
         "", {}},
        {"64-bit integer", "ply\nformat ascii 1.0\nelement v 1\nproperty int64 x\nend_header\n", -105, "", {}},
        {"header without its end", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n", -105, "", {}},
        {"endless line", "ply\nformat ascii 1.0\ncomment " + std::string(3000, 'x') + "\nend_header\n", -105, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Header h = readHeader(c.text);
        EXPECT_EQ(h.status, c.status);
        if (c.status != 0) continue;
        EXPECT_EQ(names(h), c.elements);
        EXPECT_EQ(h.textures, c.textures);
    }
}

TEST(PlyHeader, StopsOnTheFirstBodyByte) {
    const Header h = readHeader("ply\r\nformat binary_little_endian 1.0\r\nelement vertex 1\r\nproperty double x\r\n"
                                "end_header\n\x0a\x0d body");
    ASSERT_EQ(h.status, 0);
    EXPECT_EQ(h.format, CDAOPlyAdapter::eBinaryLittleEndian);
    EXPECT_EQ(h.rest, "\x0a\x0d body");
    ASSERT_EQ(h.elements.size(), 1u);
    EXPECT_EQ(h.elements[0].properties[0].type, 7);
    EXPECT_EQ(h.elements[0].properties[0].size, 8);
}

TEST(PlyHeader, TypeWords) {
    const struct {
        const char* word;
        bool ok;
        std::int32_t type, size;
    } cases[] = {
        {"char", true, 0, 1},    {"uchar", true, 1, 1},  {"short", true, 2, 2},   {"ushort", true, 3, 2},
        {"int", true, 4, 4},     {"uint", true, 5, 4},   {"float", true, 6, 4},   {"double", true, 7, 8},
        {"int8", true, 0, 1},    {"uint8", true, 1, 1},  {"int16", true, 2, 2},   {"uint16", true, 3, 2},
        {"int32", true, 4, 4},   {"uint32", true, 5, 4}, {"float32", true, 6, 4}, {"float64", true, 7, 8},
        {"int64", false, 0, 0},  {"float16", false, 0, 0}, {"long", false, 0, 0}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::int32_t size = -1, type = -1;
        EXPECT_EQ(CDAOPlyAdapter::ParsePropertyType(c.word, size, type), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.size);
    }
}

TEST(PlyHeader, NameTablesFollowTheSettings) {
    std::vector<Ioxen::PlyNameEntryS> table;
    ASSERT_EQ(CDAOPlyAdapter::MakeFacePropertyNameTable(table), 0);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("vertex_index", table), 7);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("diffuse_blue", table), 10);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("texcoord", table), 11);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("texnumber", table), 12);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("Red", table), 0);

    Ioxen::CDAOProductionSettingI& settings = Ioxen::GetDAOProductionSetting();
    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } added[] = {{L"ply_element_vertex", L"point, vertex"}, {L"ply_property_UVvertex_list", L"uv"},
                 {L"ply_element_face", L"Facet"}};
    for (const auto& a : added) {
        Ioxen::ProductionSettingS setting;
        setting.name = a.key;
        setting.value = a.value;
        ASSERT_TRUE(settings.AddSetting(setting, std::size_t{0}));
    }
    std::vector<Ioxen::PlyNameEntryS> elements;
    CDAOPlyAdapter::MakeElementNameTable(elements);
    CDAOPlyAdapter::MakeFacePropertyNameTable(table);
    for (const auto& a : added) settings.RemoveSetting(a.key);

    Ioxen::PlyElementS element;
    for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{
             {"point", 1}, {"vertex", 1}, {"face", 0}, {"facet", 0}, {"Facet", 2}}) {
        SCOPED_TRACE(name);
        std::snprintf(element.name, sizeof element.name, "%s", name.c_str());
        EXPECT_EQ(CDAOPlyAdapter::FindElementCode(element, elements), code);
    }
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("uv", table), 11);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("texcoord", table), 0);
    EXPECT_EQ(CDAOPlyAdapter::FindPropertyCode("vertex_indices", table), 7);
}
