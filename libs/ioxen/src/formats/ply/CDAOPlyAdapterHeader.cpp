// The PLY adapter object and what reader and writer share: the header grammar
// and the name tables of elements and properties.
#include "formats/ply/CDAOPlyAdapter.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <limits>

#include <ioxen/CDAOProductionSettingI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>

namespace Ioxen {

namespace {

constexpr std::streamsize kLineBuffer = 1024;

// The C library's reading of a decimal integer: leading blanks and sign, then
// digits; 0 when there are none. Values beyond the 32-bit range saturate.
std::int32_t toInteger(const std::string& word) {
    const char* first = word.c_str();
    while (*first == ' ' || *first == '\t') ++first;
    if (*first == '+') ++first;
    long long value = 0;
    const auto [end, error] = std::from_chars(first, word.c_str() + word.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return *first == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    if (error != std::errc()) return 0;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Names longer than the record's field are cut to its 255 characters.
void copyName(char (&field)[256], const std::string& name) {
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof field - 1);
    std::memcpy(field, name.data(), n);
    field[n] = '\0';
}

struct NameRow {
    std::int32_t code;
    const wchar_t* setting;
    std::vector<const char*> defaults;
};

int makeTable(std::vector<PlyNameEntryS>& table, const std::vector<NameRow>& rows) {
    table.clear();
    const CDAOProductionSettingI& settings = GetDAOProductionSetting();
    for (const NameRow& row : rows) {
        PlyNameEntryS entry;
        entry.code = row.code;
        std::vector<CharBuffer> pieces;
        if (settings.GetValueTokens(pieces, row.setting, " ,")) {
            for (const CharBuffer& piece : pieces) {
                const std::string name(piece.data());
                if (!name.empty()) entry.names.push_back(name);
            }
        } else {
            for (const char* name : row.defaults) entry.names.emplace_back(name);
        }
        table.push_back(std::move(entry));
    }
    return 0;
}

} // namespace

CDAOPlyAdapter::CDAOPlyAdapter(const wchar_t* path, Chromat::MaterialManagerI* materials, ProgressManagerI* progress)
    : m_path(path), m_materials(materials), m_progress(progress) {}

CDAOPlyAdapter::CDAOPlyAdapter(const Facetta::PolyHedronI* mesh, const wchar_t* path,
                               Chromat::MaterialManagerI* materials)
    : m_path(path), m_materials(materials), m_mesh(mesh) {}

CDAOPlyAdapter::~CDAOPlyAdapter() = default;

bool CDAOPlyAdapter::ReadHeaderLine(std::vector<std::string>& words) {
    words.clear();
    if (!m_input || !*m_input) return false;
    char line[kLineBuffer];
    m_input->getline(line, kLineBuffer);
    const std::streamsize got = m_input->gcount();
    // A line longer than the buffer cannot be read: it ends the header.
    if (m_input->fail() && !m_input->eof()) return false;
    if (got == 0 && m_input->eof()) return false;
    std::vector<CharBuffer> tokens;
    tokenize(tokens, line, " ,\t\r");
    for (CharBuffer& token : tokens) {
        toLowerCase(token);
        words.emplace_back(token.data());
    }
    return true;
}

bool CDAOPlyAdapter::ParsePropertyType(const char* word, std::int32_t& size, std::int32_t& type) {
    if (!word) return false;
    static const struct {
        const char* prefix;
        std::int32_t type;
        std::int32_t size;
    } prefixes[] = {{"uint", 5, 4}, {"int", 4, 4},    {"float", 6, 4}, {"double", 7, 8},
                    {"uchar", 1, 1}, {"char", 0, 1}, {"ushort", 3, 2}, {"short", 2, 2}};
    for (const auto& p : prefixes) {
        const std::size_t length = std::strlen(p.prefix);
        if (std::strncmp(word, p.prefix, length) != 0) continue;
        const char* suffix = word + length;
        if (std::strlen(suffix) > 255) return false;
        if (!*suffix) {
            size = p.size;
            type = p.type;
            return true;
        }
        const std::int32_t bytes = toInteger(suffix) / 8;
        const std::string prefix(p.prefix);
        if (prefix == "int" || prefix == "uint") {
            const bool u = prefix == "uint";
            if (bytes == 1) type = u ? 1 : 0;
            else if (bytes == 2) type = u ? 3 : 2;
            else if (bytes == 4) type = u ? 5 : 4;
            else return false;
        } else if (prefix == "float") {
            if (bytes == 4) type = 6;
            else if (bytes == 8) type = 7;
            else return false;
        } else {
            // "char16" and the like keep their code with the new size; a
            // value never takes more than the eight bytes of its slot.
            if (bytes < 1 || bytes > 8) return false;
            type = p.type;
        }
        size = bytes;
        return true;
    }
    return false;
}

int CDAOPlyAdapter::ReadPlyHeader() {
    m_elements.clear();
    m_textureNames.clear();
    std::vector<std::string> words;
    if (!ReadHeaderLine(words) || words.empty() || words[0] != "ply") return eIoxenNotRecognised;
    if (!ReadHeaderLine(words) || words.size() < 3 || words[0] != "format") return eIoxenNotRecognised;
    if (words[1] == "ascii") m_format = eAscii;
    else if (words[1] == "binary_little_endian") m_format = eBinaryLittleEndian;
    else if (words[1] == "binary_big_endian") m_format = eBinaryBigEndian;
    else return eIoxenNotRecognised;

    if (!ReadHeaderLine(words)) return eIoxenNotRecognised;
    for (;;) {
        if (!words.empty() && words[0] == "end_header") return eIoxenSuccess;
        if (words.size() >= 3 && words[0] == "element") {
            PlyElementS element;
            copyName(element.name, words[1]);
            element.count = toInteger(words[2]);
            // Its property lines follow; the first other line ends it and is
            // examined again.
            for (;;) {
                if (!ReadHeaderLine(words)) words.clear();
                if (words.size() < 3 || words[0] != "property") break;
                PlyPropertyS property;
                if (words[1] == "list") {
                    if (words.size() < 5) return eIoxenNotRecognised;
                    if (!ParsePropertyType(words[2].c_str(), property.countSize, property.countType))
                        return eIoxenNotRecognised;
                    if (!ParsePropertyType(words[3].c_str(), property.size, property.type))
                        return eIoxenNotRecognised;
                    copyName(property.name, words[4]);
                    property.isList = true;
                } else {
                    if (!ParsePropertyType(words[1].c_str(), property.size, property.type))
                        return eIoxenNotRecognised;
                    copyName(property.name, words[2]);
                }
                element.properties.push_back(property);
            }
            m_elements.push_back(std::move(element));
            continue;
        }
        if (words.size() >= 3 && words[0] == "comment" && words[1] == "texturefile")
            m_textureNames.push_back(convertStringToWString(words[2]));
        // Comments, short lines and unknown keywords are passed over.
        if (!ReadHeaderLine(words)) return eIoxenNotRecognised;
    }
}

int CDAOPlyAdapter::MakeElementNameTable(std::vector<PlyNameEntryS>& table) {
    return makeTable(table, {{1, L"ply_element_vertex", {"vertex"}}, {2, L"ply_element_face", {"face"}}});
}

int CDAOPlyAdapter::MakeVertexPropertyNameTable(std::vector<PlyNameEntryS>& table) {
    return makeTable(table, {{1, L"ply_property_x", {"x"}},
                             {2, L"ply_property_y", {"y"}},
                             {3, L"ply_property_z", {"z"}},
                             {4, L"ply_property_vertex_red", {"r", "red", "diffuse_red"}},
                             {5, L"ply_property_vertex_green", {"g", "green", "diffuse_green"}},
                             {6, L"ply_property_vertex_blue", {"b", "blue", "diffuse_blue"}}});
}

int CDAOPlyAdapter::MakeFacePropertyNameTable(std::vector<PlyNameEntryS>& table) {
    return makeTable(table, {{7, L"ply_property_vertex_list", {"vertex_indices", "vertex_index"}},
                             {8, L"ply_property_face_red", {"r", "red", "diffuse_red"}},
                             {9, L"ply_property_face_green", {"g", "green", "diffuse_green"}},
                             {10, L"ply_property_face_blue", {"b", "blue", "diffuse_blue"}},
                             {11, L"ply_property_UVvertex_list", {"texcoord"}},
                             {12, L"ply_property_face_texnumber", {"texnumber"}}});
}

int CDAOPlyAdapter::FindElementCode(const PlyElementS& element, const std::vector<PlyNameEntryS>& table) {
    return FindPropertyCode(element.name, table);
}

int CDAOPlyAdapter::FindPropertyCode(const char* name, const std::vector<PlyNameEntryS>& table) {
    if (!name) return 0;
    for (const PlyNameEntryS& entry : table)
        for (const std::string& candidate : entry.names)
            if (candidate == name) return entry.code;
    return 0;
}

} // namespace Ioxen
