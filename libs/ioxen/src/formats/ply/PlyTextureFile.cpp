#include "formats/ply/PlyTextureFile.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

namespace Ioxen {

namespace {

wchar_t lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The parts of the name between "/" and "\"; false for a name that is
// absolute, names a drive, or climbs out with "..".
bool relativeParts(const std::wstring& name, std::vector<std::wstring>& parts) {
    if (name.empty() || name[0] == L'/' || name[0] == L'\\' || name.find(L':') != std::wstring::npos) return false;
    std::wstring part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == L'/' || name[i] == L'\\') {
            if (part == L"..") return false;
            if (!part.empty() && part != L".") parts.push_back(part);
            part.clear();
        } else {
            part.push_back(name[i]);
        }
    }
    return !parts.empty();
}

} // namespace

int resolveTextureFile(const std::wstring& folder, const std::wstring& name, std::wstring& imagePath) {
    imagePath = folder + name;
    std::vector<std::wstring> parts;
    if (!relativeParts(name, parts)) return eIoxenFileAccess;
    std::error_code error;
    std::filesystem::path at = Platform::pathFromWide(folder.empty() ? std::wstring(L".") : folder);
    for (const std::wstring& part : parts) {
        std::filesystem::path exact = at / Platform::pathFromWide(part);
        if (std::filesystem::exists(exact, error)) {
            at = exact;
            continue;
        }
        bool found = false;
        std::filesystem::path best;
        for (std::filesystem::directory_iterator it(at, error), end; !error && it != end; it.increment(error)) {
            const std::filesystem::path candidate = it->path();
            if (!sameIgnoringCase(Platform::wideFromPath(candidate.filename()), part)) continue;
            // Several spellings: the first in name order, whatever the listing order.
            if (!found || candidate.filename() < best.filename()) best = candidate;
            found = true;
        }
        if (!found) return eIoxenFileAccess;
        at = best;
    }
    if (!std::filesystem::is_regular_file(at, error)) return eIoxenFileAccess;
    imagePath = Platform::wideFromPath(at);
    return 0;
}

} // namespace Ioxen
