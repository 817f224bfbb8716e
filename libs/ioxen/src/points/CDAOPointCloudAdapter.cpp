#include <ioxen/CDAOPointCloudAdapter.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <platform/TextConversion.h>

#include "model/FormatDispatch.h"
#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

constexpr std::int32_t kVertexColour = 10001;
constexpr const char* kDefaultSeparators = ", \t";

// Traces an operation under its qualified name while the logger asks for it.
class Trace {
public:
    explicit Trace(const char* name) : m_name(name), m_on(GetLogger().isEnabled(name)) {
        if (m_on) GetLogger().printLine(4, L"--- %s begin", Platform::fromUtf8(m_name).c_str());
    }
    int end(int status) {
        if (m_on) {
            LoggerI& logger = GetLogger();
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - m_start);
            logger.printLine(4, L"elapsed : %lld ms", static_cast<long long>(elapsed.count()));
            logger.printLine(4, L"eStat : %d", status);
            logger.printLine(4, L"--- %s end", Platform::fromUtf8(m_name).c_str());
        }
        return status;
    }

private:
    const char* m_name;
    bool m_on;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The C library's reading of a leading number, in the "C" locale and
// without throwing: what cannot be read is 0.
double toDouble(const CharBuffer& token) {
    const char* at = token.data();
    const char* end = at + std::strlen(at);
    if (at < end && *at == '+') ++at;
    double value = 0.0;
    if (std::from_chars(at, end, value).ec != std::errc()) return 0.0;
    return value;
}

// The low byte of the token's integer, as a C library conversion stored in a byte.
std::uint8_t toByte(const CharBuffer& token) {
    const char* at = token.data();
    const char* end = at + std::strlen(at);
    if (at < end && *at == '+') ++at;
    long long value = 0;
    if (std::from_chars(at, end, value).ec != std::errc()) return 0;
    return static_cast<std::uint8_t>(static_cast<unsigned long long>(value) & 0xffu);
}

std::uint8_t scaledByte(float component) {
    const double value = static_cast<double>(component) * 255.0;
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0) return 0;
    return static_cast<std::uint8_t>(static_cast<unsigned int>(static_cast<int>(value)) & 0xffu);
}

// Appends "x y z" (six decimals) or "x y z r g b" to a line of at most 1024 characters.
bool formatLine(std::string& out, const CDAOPointCloudAdapter::Point& p, const ColorS* colour) {
    char line[1024];
    char* at = line;
    char* const end = line + sizeof line - 1;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at == end) return false;
            *at++ = ' ';
        }
        const auto result = std::to_chars(at, end, p[i], std::chars_format::fixed, 6);
        if (result.ec != std::errc()) return false;
        at = result.ptr;
    }
    if (colour) {
        for (const std::uint8_t c : {colour->r, colour->g, colour->b}) {
            if (at == end) return false;
            *at++ = ' ';
            const auto result = std::to_chars(at, end, static_cast<int>(c));
            if (result.ec != std::errc()) return false;
            at = result.ptr;
        }
    }
    *at++ = '\n';
    out.append(line, static_cast<std::size_t>(at - line));
    return true;
}

int writePoints(const wchar_t* path, const std::vector<CDAOPointCloudAdapter::Point>& points,
                const std::vector<ColorS>* colours) {
    if (!path || !*path) return eIoxenStepFailed;
    SafeReplacement replacement;
    if (!replacement.begin(path)) return eIoxenFileAccess;
    bool written = false;
    try {
        std::ofstream out(Platform::pathFromWide(path), std::ios::binary | std::ios::trunc);
        if (out.is_open()) {
            std::string block;
            written = true;
            for (std::size_t i = 0; i < points.size() && written; ++i) {
                written = formatLine(block, points[i], colours ? &(*colours)[i] : nullptr);
                if (block.size() >= (1u << 20)) {
                    written = written && static_cast<bool>(out.write(block.data(), static_cast<std::streamsize>(block.size())));
                    block.clear();
                }
            }
            if (written) out.write(block.data(), static_cast<std::streamsize>(block.size()));
            out.close();
            written = written && !out.fail();
        }
    } catch (const std::bad_alloc&) {
        written = false;
    }
    if (written) {
        replacement.commit();
        return eIoxenSuccess;
    }
    replacement.rollback();
    return eIoxenStepFailed;
}

} // namespace

int CDAOPointCloudAdapter::ImportFile(const wchar_t* path, const char* separators, std::vector<Point>* points,
                                      std::vector<ColorS>* colours) {
    Trace trace("Ioxen::CDAOPointCloudAdapter::ImportFile");
    if (!points || !separators || !*separators) return trace.end(eIoxenMissingInput);
    points->clear();
    if (colours) colours->clear();
    if (!path || !*path) return trace.end(eIoxenStepFailed);
    const std::filesystem::path file = Platform::pathFromWide(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return trace.end(eIoxenStepFailed);
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return trace.end(eIoxenStepFailed);
    try {
        std::string line;
        std::vector<CharBuffer> tokens;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '#') continue;
            tokenize(tokens, line.c_str(), separators);
            if (tokens.size() < 3) continue;
            points->emplace_back(toDouble(tokens[0]), toDouble(tokens[1]), toDouble(tokens[2]));
            if (colours && tokens.size() >= 6)
                colours->emplace_back(toByte(tokens[3]), toByte(tokens[4]), toByte(tokens[5]));
        }
        if (in.bad()) {
            points->clear();
            if (colours) colours->clear();
            return trace.end(eIoxenStepFailed);
        }
    } catch (const std::bad_alloc&) {
        points->clear();
        if (colours) colours->clear();
        return trace.end(eIoxenNotCreated);
    }
    return trace.end(eIoxenSuccess);
}

int CDAOPointCloudAdapter::ImportFile(const wchar_t* path, std::vector<Point>* points, std::vector<ColorS>* colours) {
    std::vector<ColorS> read;
    const int status = ImportFile(path, kDefaultSeparators, points, &read);
    if (status == eIoxenSuccess && colours && points && read.size() == points->size()) *colours = std::move(read);
    return status;
}

int CDAOPointCloudAdapter::ImportFromMeshFile(const wchar_t* path, std::vector<Point>* points,
                                              std::vector<ColorS>* colours) {
    Trace trace("Ioxen::CDAOPointCloudAdapter::ImportFromMeshFile");
    if (!points) return trace.end(eIoxenMissingInput);
    points->clear();
    if (colours) colours->clear();
    if (!path || !*path) return trace.end(eIoxenEmptyPath);
    std::wstring extension = getExtendCord(path);
    if (extension.empty()) return trace.end(eIoxenNoExtension);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
    const MeshImportFormat* format = findImportFormat(extension);
    if (!format) return trace.end(eIoxenUnsupportedExtension);

    Facetta::PolyHedronI* raw = nullptr;
    MeshImportRequest request;
    request.path = path;
    const int status = format->read(raw, request);
    const std::unique_ptr<Facetta::PolyHedronI> mesh(raw);
    if (status != eIoxenSuccess) return trace.end(status);
    if (!mesh) return trace.end(eIoxenNotCreated);
    const Facetta::PointCloudI* cloud = mesh->getPointCloudI();
    if (!cloud) return trace.end(eIoxenNotCreated);
    try {
        cloud->getAllPoints(*points, true);
        if (colours && cloud->isEnabledAttribute(kVertexColour)) {
            for (std::int32_t id = -1; cloud->getNextPoint(id) == 0;) {
                Facetta::PointAttributeU value;
                if (cloud->getAttribute(id, kVertexColour, value, true) != 0) break;
                colours->emplace_back(scaledByte(value.fValue[0]), scaledByte(value.fValue[1]),
                                      scaledByte(value.fValue[2]));
            }
        }
    } catch (const std::bad_alloc&) {
        points->clear();
        if (colours) colours->clear();
        return trace.end(eIoxenNotCreated);
    }
    return trace.end(eIoxenSuccess);
}

int CDAOPointCloudAdapter::ExportFile(const wchar_t* path, const std::vector<Point>& points) {
    return ExportFile(path, points, {});
}

int CDAOPointCloudAdapter::ExportFile(const wchar_t* path, const std::vector<Point>& points,
                                      const std::vector<ColorS>& colours) {
    Trace trace("Ioxen::CDAOPointCloudAdapter::ExportFile");
    return trace.end(writePoints(path, points, colours.size() == points.size() ? &colours : nullptr));
}

} // namespace Ioxen
