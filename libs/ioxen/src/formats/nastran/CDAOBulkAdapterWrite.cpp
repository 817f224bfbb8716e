// NASTRAN bulk data writer.
#include <ioxen/CDAOBulkAdapter.h>

#include <ioxen/TextUtilities.h>

#include "text/CLocale.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ioxen {

namespace {

int printC(char* text, std::size_t size, const char* format, double value) {
    const locale_t previous = uselocale(cLocale());
    const int n = std::snprintf(text, size, format, value);
    uselocale(previous);
    return n;
}

// "%.Ne" without its "e", optionally without the exponent's leading zero.
void exponentForm(double value, int digits, bool dropZero, char* text) {
    char format[8];
    std::snprintf(format, sizeof format, "%%.%de", digits);
    char raw[40];
    printC(raw, sizeof raw, format, value);
    std::string s(raw);
    const std::size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string exponent = s.substr(e + 1); // sign and at least two digits
        if (dropZero && exponent.size() > 2 && exponent[1] == '0') exponent.erase(1, 1);
        s = s.substr(0, e) + exponent;
    }
    std::strcpy(text, s.substr(0, 8).c_str());
}

bool hasWord(const wchar_t* options, const wchar_t* word) { return options && std::wcsstr(options, word) != nullptr; }

class FileGuard {
public:
    explicit FileGuard(std::FILE* file) : m_file(file) {}
    ~FileGuard() {
        if (m_file) std::fclose(m_file);
    }
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;
    std::FILE* get() const { return m_file; }
    bool close() {
        const bool ok = std::fclose(m_file) == 0;
        m_file = nullptr;
        return ok;
    }

private:
    std::FILE* m_file;
};

EIoxenReturn writeContent(std::FILE* out, const Facetta::PolyHedronI& mesh, const wchar_t* options) {
    std::fputs("SOL    101\nCEND\nBEGIN BULK\n", out);

    // Grid ids 1, 2, ... for the vertices that carry faces, in vertex-id order.
    std::vector<std::int32_t> used;
    mesh.getNonIsolatedVertices(used);
    std::sort(used.begin(), used.end());
    std::unordered_map<std::int32_t, int> gridOf;
    char x[3][16];
    for (std::int32_t v : used) {
        Facetta::PolyHedronI::Point3 p;
        if (mesh.getCoordinatesOfPoint(v, p) < 0) continue;
        const int grid = static_cast<int>(gridOf.size()) + 1;
        gridOf.emplace(v, grid);
        for (int k = 0; k < 3; ++k) CDAOBulkAdapter::formatSmallReal(p[k], x[k]);
        std::fprintf(out, "GRID    %8d        %8s%8s%8s\n", grid, x[0], x[1], x[2]);
    }

    std::vector<Facetta::PolyShellI*> raw;
    if (mesh.getShells(raw) < 0) {
        for (Facetta::PolyShellI* s : raw) delete s;
        return eIoxenStepFailed;
    }
    std::vector<std::unique_ptr<Facetta::PolyShellI>> shells(raw.begin(), raw.end());
    int element = 0;
    std::vector<std::int32_t> faces, corners;
    for (std::size_t s = 0; s < shells.size(); ++s) {
        const int pid = static_cast<int>(s) + 1;
        shells[s]->getAllFace(faces);
        for (std::int32_t f : faces) {
            if (mesh.getVerticesOfFace(f, corners, true) < 0) continue;
            int g[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < corners.size() && k < 4; ++k) {
                const auto it = gridOf.find(corners[k]);
                g[k] = it == gridOf.end() ? 0 : it->second;
            }
            ++element;
            if (corners.size() == 3)
                std::fprintf(out, "CTRIA3  %8d%8d%8d%8d%8d\n", element, pid, g[0], g[1], g[2]);
            else
                std::fprintf(out, "CQUAD4  %8d%8d%8d%8d%8d%8d\n", element, pid, g[0], g[1], g[2], g[3]);
        }
    }
    if (element == 0) return eIoxenStepFailed;

    if (!hasWord(options, L"e2inf_off")) {
        std::fputs("$$\n$$ PROPERTY DATA\n$$\n", out);
        for (std::size_t s = 0; s < shells.size(); ++s) {
            std::fprintf(out, "PSHELL  %8d       11.000000       1               1                +\n",
                         static_cast<int>(s) + 1);
            std::fputs("+       -0.500000.500000\n", out);
        }
        std::fputs("$$\n$$ MATERIAL DATA\n$$\n", out);
        std::fputs("MAT1           1  21000.             0.3  7.85-6\n", out);
    }
    std::fputs("ENDDATA\n", out);
    return std::ferror(out) ? eIoxenFileAccess : eIoxenSuccess;
}

} // namespace

void CDAOBulkAdapter::formatSmallReal(double value, char* text) {
    const double v = static_cast<double>(static_cast<float>(value));
    if (!std::isfinite(v)) {
        std::strcpy(text, "0.00000");
        return;
    }
    if (v >= 1e10 || (v > 0.0 && v < 1e-9)) return exponentForm(v, 3, false, text);
    if ((v >= 1e6 && v < 1e10) || (v >= 1e-9 && v < 0.001)) return exponentForm(v, 4, true, text);
    if ((v > -1e-9 && v < 0.0) || v <= -1e10) return exponentForm(v, 2, false, text);
    if ((v > -1e10 && v <= -1000.0) || (v > -0.001 && v <= -1e-9)) return exponentForm(v, 3, true, text);
    // Fixed notation filling eight columns.
    int width = 1;
    for (double m = std::fabs(v); m >= 10.0; m /= 10.0) ++width;
    if (v < 0.0 || v == 0.0) ++width;
    char raw[48];
    const locale_t previous = uselocale(cLocale());
    std::snprintf(raw, sizeof raw, "%*.*f", width, std::max(0, 7 - width), v);
    uselocale(previous);
    raw[8] = '\0';
    std::strcpy(text, raw);
}

EIoxenReturn CDAOBulkAdapter::ExportFile(const Facetta::PolyHedronI* mesh, const wchar_t* path,
                                         const wchar_t* options) {
    if (!mesh || !path) return eIoxenStepFailed;
    const std::string target = convertWStringToString(path);
    std::wstring backup;
    const bool hadFile = fileExists(path);
    if (hadFile && !backupFile(backup, path)) return eIoxenFileAccess;
    auto restore = [&]() -> bool {
        return !hadFile || std::rename(convertWStringToString(backup).c_str(), target.c_str()) == 0;
    };

    FileGuard out(std::fopen(target.c_str(), "w"));
    if (!out.get()) {
        restore();
        return eIoxenFileAccess;
    }
    EIoxenReturn status = writeContent(out.get(), *mesh, options);
    if (!out.close() && status == eIoxenSuccess) status = eIoxenFileAccess;
    if (status != eIoxenSuccess) {
        std::remove(target.c_str());
        if (!restore()) return eIoxenFileAccess;
        return status;
    }
    if (hadFile) std::remove(convertWStringToString(backup).c_str());
    return eIoxenSuccess;
}

} // namespace Ioxen
