// The VRML 2.0 reader: a line-oriented scan that keeps a stack of the node
// and field names whose brackets are open, and builds each Shape's mesh when
// its bracket closes.
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include <facetta/PolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <numerix/ProgressManagerI.h>

#include "formats/common/ReaderFile.h"
#include "vrml/CDAOVrmlAdapter.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using Adapter = CDAOVrmlAdapter;

void say(const char* text) { std::printf("CDAOVrmlAdapter::ImportFile : %s\n", text); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::size_t firstOf(const std::string& text, const char* set, std::size_t from = 0) {
    return text.find_first_of(set, from);
}

// The text after the first "{" or "[" when there is one.
std::string afterOpening(const std::string& text) {
    const std::size_t at = firstOf(text, "{[");
    return at == std::string::npos ? text : text.substr(at + 1);
}

class VrmlReader {
public:
    VrmlReader(std::istream& in, std::streamoff fileSize, const std::wstring& folder,
               Chromat::MaterialManagerI* materials, std::unordered_set<int>* materialIds, ProgressManagerI* progress)
        : m_in(in), m_fileSize(fileSize), m_folder(folder), m_materials(materials), m_materialIds(materialIds),
          m_progress(progress) {}

    int read(std::unique_ptr<Facetta::PolyHedronI>& mesh);

private:
    bool nextLine(std::string& line);
    int handleLine(const std::string& original);
    void push(const std::string& name);
    int fields(const std::string& rest, const std::string& original);
    int imageHeader(const std::string& rest);
    int close();
    int closePixelTexture();
    int endShape();
    int buildShape();
    void resetShape();
    const std::string* top() const { return m_stack.empty() ? nullptr : &m_stack.back(); }
    bool topIs(const char* name) const { return top() && *top() == name; }
    bool topHas(const char* part) const { return top() && contains(*top(), part); }

    std::istream& m_in;
    std::streamoff m_fileSize;
    const std::wstring& m_folder;
    Chromat::MaterialManagerI* m_materials;
    std::unordered_set<int>* m_materialIds;
    ProgressManagerI* m_progress;

    std::unique_ptr<Facetta::PolyHedronI> m_mesh;
    RegionColorMaterials m_regionColors;
    int m_result = eIoxenSuccess;

    std::deque<std::string> m_stack;
    std::string m_pending;
    int m_extraPushes = 0;
    bool m_inShape = false;
    bool m_inFaceSet = false;
    bool m_inAppearance = false;
    bool m_readingImage = false;
    bool m_pointIsCoordinate = false;
    VrmlShapeS m_shape;
};

bool VrmlReader::nextLine(std::string& line) {
    if (!std::getline(m_in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Adapter::RepairUtf8(line);
    return true;
}

void VrmlReader::push(const std::string& name) {
    if (name == "point") m_pointIsCoordinate = !(top() && top()->compare(0, 8, "texCoord") == 0);
    m_stack.push_back(name);
}

int VrmlReader::read(std::unique_ptr<Facetta::PolyHedronI>& mesh) {
    std::string line;
    if (!nextLine(line)) line.clear();
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (line.size() < 5 || !contains(line, "#VRML")) {
        say("VRMLではない");
        return eIoxenNotRecognised;
    }
    if (!contains(line, "V2.0")) {
        say("VRML2.0ではない");
        return eIoxenNotRecognised;
    }
    for (;;) {
        if (m_progress && m_progress->checkStopRequest()) return eIoxenCancelled;
        if (!nextLine(line)) break;
        const int status = handleLine(line);
        if (status != eIoxenSuccess) return status;
    }
    if (!m_stack.empty()) {
        std::printf("[DAOVrmlAdapter::ImportFile] enter recovery path\n");
        bool shape = false;
        for (std::size_t n = m_stack.size(); n > 0 && !m_stack.empty(); --n) {
            if (topIs("Shape")) {
                shape = true;
                break;
            }
            m_stack.pop_back();
        }
        if (shape && !m_shape.points.empty()) {
            const int status = buildShape();
            if (status != eIoxenSuccess) return status;
        }
    }
    // A file without any shape has no mesh to give.
    if (!m_mesh) return eIoxenNotRecognised;
    if (m_materialIds)
        for (const auto& [colour, id] : m_regionColors) m_materialIds->insert(id);
    mesh = std::move(m_mesh);
    return m_result;
}

int VrmlReader::handleLine(const std::string& original) {
    std::string line;
    if (m_inAppearance && contains(original, "url")) {
        // A texture node with its url on one line: only the url is read.
        line = "[url";
        m_pending.clear();
    } else {
        if (original.empty()) return eIoxenSuccess;
        line = original;
    }
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (line.empty()) return eIoxenSuccess;
    Adapter::TrimLeft(line);

    std::string rest;
    const std::size_t w = firstOf(line, "[{");
    if (w == std::string::npos) {
        m_pending = line;
        rest = line;
    } else {
        std::size_t w2 = std::string::npos;
        if (w > 0) {
            const std::size_t closing = firstOf(line, "]}", w + 1);
            if (closing != std::string::npos) {
                std::string between = line.substr(w + 1, closing - w - 1);
                Adapter::RemoveWhitespace(between);
                if (between.empty()) return eIoxenSuccess;
            }
            w2 = firstOf(line, "[{", w + 1);
            std::string name = line.substr(0, w);
            Adapter::RemoveWhitespace(name);
            if (!name.empty()) push(name);
        } else if (!m_pending.empty()) {
            std::string name = m_pending;
            Adapter::RemoveWhitespace(name);
            push(name);
        }
        rest = line.substr(w + 1);
        if (topIs("Group") || topIs("Transform")) return eIoxenSuccess;
        if (topIs("Shape")) m_inShape = true;
        if (m_inShape) {
            if (topHas("geometry") && topHas("IndexedFaceSet")) m_inFaceSet = true;
            if (topHas("Appearance")) m_inAppearance = true;
            if (topHas("PixelTexture")) m_shape.pixelTexture = true;
            if (w2 != std::string::npos) {
                std::string name = line.substr(w + 1, w2 - w - 1);
                Adapter::RemoveWhitespace(name);
                if (!name.empty()) {
                    push(name);
                    ++m_extraPushes;
                }
            }
        }
    }
    if (rest.empty()) return eIoxenSuccess;
    if (m_inShape) {
        const int status = fields(rest, original);
        // 1: the line was an image header, whose brackets are not looked at.
        if (status == 1) return eIoxenSuccess;
        if (status != eIoxenSuccess) return status;
    }
    if (firstOf(line, "]}") != std::string::npos && !m_stack.empty()) return close();
    return eIoxenSuccess;
}

int VrmlReader::fields(const std::string& rest, const std::string& original) {
    if (contains(rest, "colorPerVertex")) m_shape.colorPerVertex = rest.size() > 15 && rest.compare(15, std::string::npos, "TRUE") == 0;
    if (m_inAppearance) {
        // ambientIntensity, shininess and transparency have no effect.
        double triple[3] = {0, 0, 0};
        const auto readColour = [&](const char* keyword, float* colour, bool& flag) {
            if (!contains(rest, keyword)) return;
            triple[0] = triple[1] = triple[2] = 0;
            Adapter::ReadTriple(rest, keyword, triple);
            for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(triple[i]);
            flag = true;
        };
        readColour("diffuseColor", m_shape.diffuse, m_shape.hasDiffuse);
        readColour("specularColor", m_shape.specular, m_shape.hasSpecular);
        readColour("emissiveColor", m_shape.emissive, m_shape.hasEmissive);
        if (contains(rest, "url") || topIs("url")) {
            const std::size_t open = original.find('"');
            const std::size_t shut = open == std::string::npos ? open : original.find('"', open + 1);
            const std::string url =
                shut == std::string::npos ? original : original.substr(open + 1, shut - open - 1);
            m_shape.url = convertStringToWString(url);
            if (!url.empty()) m_shape.textureUrl = true;
        }
    }
    if ((m_shape.pixelTexture && contains(rest, "image")) || (m_inAppearance && topIs("image"))) {
        const int status = imageHeader(rest);
        return status == eIoxenSuccess ? 1 : status;
    }
    if (m_shape.pixelTexture && m_readingImage && firstOf(rest, "]}") == std::string::npos)
        Adapter::ParsePixelRows(rest, "-1", " ", m_shape.colorRows);
    if (m_inFaceSet && topIs("point")) {
        const bool coordinate = m_pointIsCoordinate;
        std::vector<std::vector<double>> rows;
        Adapter::ParseDoubleRows(afterOpening(rest), ",", " ", coordinate ? 3 : 2, rows);
        for (const std::vector<double>& row : rows) {
            for (const double value : row)
                if (!std::isfinite(value)) return eIoxenNotRecognised;
            if (coordinate) {
                for (std::size_t i = 0; i + 2 < row.size(); i += 3) m_shape.points.emplace_back(row[i], row[i + 1], row[i + 2]);
            } else {
                for (std::size_t i = 0; i + 1 < row.size(); i += 2)
                    m_shape.textureCoordinates.emplace_back(row[i], row[i + 1]);
            }
        }
    }
    if (m_inFaceSet && topIs("coordIndex")) Adapter::ParseIndexRows(rest, "-1", ",", m_shape.faceRows);
    if (m_inFaceSet && topIs("color")) Adapter::ParseFloatRows(afterOpening(rest), "-1", ",", m_shape.colorRows);
    if (m_inFaceSet && topIs("texCoordIndex")) {
        // Rows end at -1 as in coordIndex, one texture row per face.
        const std::size_t bracket = rest.find(']');
        Adapter::ParseIndexRows(bracket == std::string::npos ? rest : rest.substr(0, bracket), "-1", ",",
                                m_shape.textureRows);
    }
    return eIoxenSuccess;
}

int VrmlReader::imageHeader(const std::string& rest) {
    const std::size_t word = rest.find("image");
    const std::string text = word == std::string::npos ? rest : (word + 6 <= rest.size() ? rest.substr(word + 6) : "");
    std::vector<std::vector<std::int32_t>> rows;
    Adapter::ParseIndexRows(text, ",", " ", rows);
    // Width, height and component count; a picture larger than the file
    // could describe is refused before anything is allocated.
    if (rows.empty()) return eIoxenNotRecognised;
    const long long width = rows[0][0], height = rows[0][1];
    if (width <= 0 || height <= 0 || width * height > m_fileSize) return eIoxenNotRecognised;
    m_shape.imageWidth = static_cast<int>(width);
    m_shape.imageHeight = static_cast<int>(height);
    m_shape.imagePixels.clear();
    m_readingImage = true;
    return eIoxenSuccess;
}

int VrmlReader::closePixelTexture() {
    m_shape.pixelTexture = true;
    if (m_readingImage) {
        const std::size_t count =
            static_cast<std::size_t>(m_shape.imageWidth) * static_cast<std::size_t>(m_shape.imageHeight) * 3;
        std::vector<std::uint8_t> pixels;
        pixels.reserve(count);
        for (const std::vector<float>& row : m_shape.colorRows)
            for (std::size_t i = 0; i + 2 < row.size() && pixels.size() < count; i += 3)
                for (std::size_t c = 0; c < 3; ++c) {
                    // Colour values of a Color node may share the rows: kept within a byte.
                    const float value = row[i + c];
                    pixels.push_back(value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value)
                                                                : static_cast<std::uint8_t>(value > 255 ? 255 : 0));
                }
        // A header that promises more pixels than follow describes no picture.
        if (pixels.size() < count) return eIoxenNotRecognised;
        m_shape.imagePixels = std::move(pixels);
    }
    m_shape.colorRows.clear();
    m_shape.textureUrl = false;
    m_readingImage = false;
    return eIoxenSuccess;
}

int VrmlReader::close() {
    if (topHas("Appearance")) m_inAppearance = false;
    if (topHas("PixelTexture")) {
        const int status = closePixelTexture();
        if (status != eIoxenSuccess) return status;
    }
    if (topIs("Shape")) {
        const int status = endShape();
        if (status != eIoxenSuccess) return status;
    }
    m_stack.pop_back();
    for (; m_extraPushes > 0 && !m_stack.empty(); --m_extraPushes) m_stack.pop_back();
    m_extraPushes = 0;
    return eIoxenSuccess;
}

int VrmlReader::endShape() {
    m_inFaceSet = false;
    m_inShape = false;
    if (m_shape.points.empty()) return eIoxenSuccess;
    const int status = buildShape();
    if (status != eIoxenSuccess) return status;
    resetShape();
    return eIoxenSuccess;
}

int VrmlReader::buildShape() {
    std::unique_ptr<Facetta::PolyHedronI> made;
    const int status = CDAOVrmlAdapter::CreatePolyHedron(made, m_shape, m_folder, m_materials, m_materialIds,
                                                         m_regionColors);
    if (status != eIoxenSuccess && status != eIoxenPartlyRead) return status;
    if (!made) return eIoxenNotCreated;
    if (status == eIoxenPartlyRead) m_result = eIoxenPartlyRead;
    if (!m_mesh) {
        m_mesh = std::move(made);
    } else if (!m_mesh->isParameterized() && made->isParameterized()) {
        if (made->mergePolyHedron(m_mesh.get(), false, nullptr, 0.0) != 0) {
            say("mergePolyHedronで異常");
            return eIoxenFileAccess;
        }
        m_mesh = std::move(made);
    } else if (m_mesh->mergePolyHedron(made.get(), false, nullptr, 0.0) != 0) {
        say("mergePolyHedronで異常");
        return eIoxenFileAccess;
    }
    return eIoxenSuccess;
}

void VrmlReader::resetShape() {
    VrmlShapeS next;
    next.imageWidth = m_shape.imageWidth;
    next.imageHeight = m_shape.imageHeight;
    // The picture keeps its size with every pixel black.
    next.imagePixels.assign(m_shape.imagePixels.size(), 0);
    std::copy(m_shape.specular, m_shape.specular + 3, next.specular);
    std::copy(m_shape.emissive, m_shape.emissive + 3, next.emissive);
    m_shape = std::move(next);
}

} // namespace

int CDAOVrmlAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* /*options*/,
                                Chromat::MaterialManagerI* materials, std::unordered_set<int>* materialIds,
                                ProgressManagerI* progress) {
    const bool trace = GetLogger().isEnabled("Ioxen::CDAOVrmlAdapter::ImportFile");
    if (materialIds) materialIds->clear();
    std::ifstream in;
    if (ReaderFile::open(in, path) != eIoxenSuccess || !in.good()) {
        say("filestreamの異常");
        return eIoxenFileAccess;
    }
    const std::streamoff size = ReaderFile::length(in);
    std::wstring folder, name, extension;
    splitFilePath(folder, name, extension, path);
    const int status = ReaderFile::guarded([&] {
        VrmlReader reader(in, size < 0 ? 0 : size, folder, materials, materialIds, progress);
        std::unique_ptr<Facetta::PolyHedronI> made;
        const int result = reader.read(made);
        if (result == eIoxenSuccess || result == eIoxenPartlyRead) {
            delete mesh;
            mesh = made.release();
        }
        return result;
    });
    if (trace) GetLogger().printLine(4, L"exit CDAOVrmlAdapter::ImportFile. stat=%d", status);
    return status;
}

} // namespace Ioxen
