// Material files of the OBJ adapter.
#include "formats/obj/CDAOObjAdapter.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <unordered_set>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>

#include "formats/obj/MtlMaterialRecordS.h"
#include "text/CLocale.h"
#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

constexpr std::streamsize kLineBuffer = 1024;
constexpr const char* kLineEnd = "\r\n";

float readValue(const CharBuffer& token) {
    return static_cast<float>(::strtod_l(token.data(), nullptr, cLocale()));
}

// Digits, with "+" or "-" only first or after an "e", and an "e" only after a digit.
bool isNumeric(const CharBuffer& token) {
    int digits = 0;
    for (std::size_t i = 0; i + 1 < token.size(); ++i) {
        const char c = token[i];
        if (c >= '0' && c <= '9') ++digits;
        else if ((c == '+' || c == '-') && !(i == 0 || token[i - 1] == 'e')) return false;
        else if (c == 'e' && digits == 0) return false;
    }
    return digits > 0;
}

std::wstring trimmed(const std::wstring& text) {
    const wchar_t* const space = L" \t\v\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Six significant digits, the shorter of fixed and exponent form, in the "C" locale.
std::string number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

bool putColour(std::ostream& out, const char* keyword, bool (Chromat::MaterialI::*get)(float*) const,
               const Chromat::MaterialI& material) {
    float colour[3];
    if (!(material.*get)(colour)) return false;
    out << keyword << ' ' << number(colour[0]) << ' ' << number(colour[1]) << ' ' << number(colour[2]) << kLineEnd;
    return true;
}

// Exports the material's texture beside the material file under a name not
// yet taken; the file name goes to name.
int exportTexture(const Chromat::MaterialI& material, const std::wstring& folder, std::wstring& name) {
    CDAOImageManagerI& images = CDAOImageManagerI::getDAOImageManager();
    const int textureId = material.getTextureId();
    std::wstring stored;
    if (images.getImagePath(textureId, stored) < 0) return eIoxenFileAccess;
    std::wstring stem = L"Tv_TEX", extension = L".png";
    if (!stored.empty()) {
        std::wstring ignored;
        splitFilePath(ignored, stem, extension, stored);
    }
    std::wstring candidate = folder + stem + extension;
    for (long counter = 0; fileExists(candidate.c_str()); ++counter)
        candidate = folder + stem + L"-" + std::to_wstring(counter) + extension;
    const int status = images.exportImageFile(textureId, candidate.c_str());
    if (status < 0) return status;
    name = candidate.substr(folder.size());
    return eIoxenSuccess;
}

int writeMaterials(std::ostream& out, Chromat::MaterialManagerI& materials, CDAOObjAdapter::MaterialIdTable& ids,
                   const std::vector<int>& materialIds, const std::wstring& folder) {
    std::unordered_set<std::wstring> written;
    for (const int id : materialIds) {
        if (id < 0) continue;
        const Chromat::MaterialI* material = materials.getObject(id);
        if (!material) return eIoxenFileAccess;
        std::wstring name = material->getName();
        if (name.empty()) name = L"material";
        if (written.count(name)) name += L"-" + std::to_wstring(material->getId());
        written.insert(name);
        ids[id] = name;

        out << "newmtl " << convertWStringToString(name) << kLineEnd;
        if (!putColour(out, "Ka", &Chromat::MaterialI::getAmbientColor, *material)) return eIoxenFileAccess;
        const int mode = material->getColorMode();
        if (mode < 0 || mode > 2) return eIoxenFileAccess;
        if (mode != 1 && !putColour(out, "Kd", &Chromat::MaterialI::getDiffuseColor, *material))
            return eIoxenFileAccess;
        if (mode != 0) {
            std::wstring texture;
            const int status = exportTexture(*material, folder, texture);
            if (status < 0) return status;
            out << "map_Kd " << convertWStringToString(texture) << kLineEnd;
        }
        if (!putColour(out, "Ks", &Chromat::MaterialI::getSpecularColor, *material)) return eIoxenFileAccess;
        float shininess = 0;
        if (!material->getShininess(shininess)) return eIoxenFileAccess;
        out << "Ns " << number(shininess) << kLineEnd;
        if (!out) return eIoxenFileAccess;
    }
    return eIoxenSuccess;
}

// A finished material is made, registered and named in the table.
int finishMaterial(Chromat::MaterialManagerI& materials, CDAOObjAdapter::MaterialNameTable& names,
                   const MtlMaterialRecordS& record) {
    Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(materials);
    if (!material) return eIoxenNotCreated;
    if (!record.applyTo(*material)) return eIoxenStepFailed;
    names.emplace(record.name, material->getId());
    return eIoxenSuccess;
}

int readMaterials(std::istream& in, Chromat::MaterialManagerI& materials, CDAOObjAdapter::MaterialNameTable& names,
                  const std::wstring& folder) {
    MtlMaterialRecordS record;
    bool pending = false;
    char buffer[kLineBuffer];
    std::vector<CharBuffer> tokens;
    for (;;) {
        in.getline(buffer, kLineBuffer);
        if (in.fail()) {
            if (in.gcount() == 0 || in.bad()) break;
            // A line that does not fit is passed over as a whole, so that
            // the materials after it are still read.
            in.clear();
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            continue;
        }
        std::size_t length = std::strlen(buffer);
        if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
        if (buffer[0] == '#') continue;
        tokenize(tokens, buffer, " \t");
        if (tokens.empty()) continue;
        const CharBuffer& keyword = tokens[0];
        if (equals(keyword, "newmtl")) {
            if (pending) {
                const int status = finishMaterial(materials, names, record);
                if (status != eIoxenSuccess) return status;
            }
            record.reset();
            if (tokens.size() >= 2) {
                record.name = convertStringToWString(tokens[1]);
                pending = true;
            }
        } else if (equals(keyword, "Ka")) {
            CDAOObjAdapter::ReadMtlColor(record.ambient, tokens);
        } else if (equals(keyword, "Kd")) {
            if (CDAOObjAdapter::ReadMtlColor(record.diffuse, tokens) == eIoxenSuccess && record.colorMode != 1)
                record.colorMode = 0;
        } else if (equals(keyword, "Ks")) {
            CDAOObjAdapter::ReadMtlColor(record.specular, tokens);
        } else if (equals(keyword, "Ns")) {
            if (tokens.size() >= 2) record.shininess = readValue(tokens[1]);
        } else if (equals(keyword, "map_Kd")) {
            std::wstring texture;
            if (CDAOObjAdapter::ResolveTextureFile(texture, folder, tokens, buffer) != eIoxenSuccess) continue;
            Pixelry::ImageI* image = nullptr;
            if (CDAOImageManagerI::getDAOImageManager().importImageFile(image, texture.c_str()) < 0 || !image) continue;
            image->setName(convertStringToWString(tokens.back()));
            record.textureId = image->getID();
            record.colorMode = 1;
        }
    }
    if (pending) return finishMaterial(materials, names, record);
    return eIoxenSuccess;
}

} // namespace

int CDAOObjAdapter::ReadMtlColor(float colour[3], const std::vector<CharBuffer>& tokens) {
    const std::size_t count = tokens.size();
    if (count < 2) return eIoxenNotRecognised;
    if (equals(tokens[1], "spectral")) {
        colour[0] = colour[1] = colour[2] = 1;
        return eIoxenSuccess;
    }
    if (equals(tokens[1], "xyz")) {
        float xyz[3];
        if (count == 3) xyz[0] = xyz[1] = xyz[2] = readValue(tokens[2]);
        else if (count == 5)
            for (int i = 0; i < 3; ++i) xyz[i] = readValue(tokens[2 + i]);
        else return eIoxenNotRecognised;
        xyzToRgb(&colour[0], &colour[1], &colour[2], xyz[0], xyz[1], xyz[2]);
        return eIoxenSuccess;
    }
    if (count == 2) colour[0] = colour[1] = colour[2] = readValue(tokens[1]);
    else if (count == 4)
        for (int i = 0; i < 3; ++i) colour[i] = readValue(tokens[1 + i]);
    else return eIoxenNotRecognised;
    return eIoxenSuccess;
}

int CDAOObjAdapter::ResolveTextureFile(std::wstring& path, const std::wstring& folder,
                                       const std::vector<CharBuffer>& tokens, const std::string& line) {
    if (tokens.size() < 2) return eIoxenNotRecognised;
    // Options and how many words after them are skipped; -1 for those that
    // take up to three numbers.
    static const struct {
        const char* name;
        int skip;
        bool endsName;
    } kOptions[] = {{"-blendu", 1, true}, {"-blendv", 1, true}, {"-clamp", 1, true}, {"-imfchan", 1, true},
                    {"-mm", 2, true},     {"-bm", 1, true},     {"-o", -1, true},    {"-s", -1, true},
                    {"-t", -1, true},     {"-texres", 1, false}};
    int numbers = 0;
    std::size_t start = 0, last = 0;  // word positions; 0 for none
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (numbers > 0 && isNumeric(tokens[i])) {
            --numbers;
            continue;
        }
        bool option = false;
        for (const auto& candidate : kOptions) {
            if (!equals(tokens[i], candidate.name)) continue;
            option = true;
            if (start && candidate.endsName) last = i - 1;
            if (candidate.skip < 0) numbers = 3;
            else i += static_cast<std::size_t>(candidate.skip);
            break;
        }
        if (last) break;
        if (!option && !start) start = i;
    }
    if (!start) return eIoxenCannotOpen;
    const std::string first(tokens[start].data());
    const std::size_t from = line.find(first);
    if (from == std::string::npos) return eIoxenStepFailed;
    std::size_t to = line.size();
    if (last) {
        const std::string final(tokens[last].data());
        const std::size_t at = line.rfind(final);
        to = at == std::string::npos || at + final.size() < from + first.size() ? from + first.size()
                                                                                 : at + final.size();
    }
    const std::wstring name = trimmed(convertStringToWString(line.substr(from, to - from)));
    if (name.empty()) return eIoxenCannotOpen;
    if (fileExists(name.c_str())) {
        path = name;
        return eIoxenSuccess;
    }
    const std::wstring beside = folder + name;
    if (fileExists(beside.c_str())) {
        path = beside;
        return eIoxenSuccess;
    }
    return eIoxenCannotOpen;
}

int CDAOObjAdapter::ReadMtlFile(Chromat::MaterialManagerI& materials, MaterialNameTable& names, const wchar_t* path) {
    names.clear();
    if (!path || !*path) return eIoxenFileAccess;
    if (!fileExists(path)) return eIoxenFileAccess;
    std::ifstream in(Platform::pathFromWide(path), std::ios::binary);
    if (!in.is_open()) return eIoxenFileAccess;
    std::wstring folder, name, extension;
    splitFilePath(folder, name, extension, path);
    try {
        return readMaterials(in, materials, names, folder);
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    }
}

int CDAOObjAdapter::WriteMtlFile(Chromat::MaterialManagerI& materials, MaterialIdTable& ids,
                                 const std::vector<int>& materialIds, const wchar_t* path) {
    ids.clear();
    if (!path || !*path) return eIoxenFileAccess;
    std::wstring folder, name, extension;
    splitFilePath(folder, name, extension, path);
    return writeReplacing(
        path, [&](std::ofstream& out) { return writeMaterials(out, materials, ids, materialIds, folder); },
        eIoxenFileAccess);
}

} // namespace Ioxen
