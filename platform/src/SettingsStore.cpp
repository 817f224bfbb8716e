#include <platform/SettingsStore.h>

#include "PathPiece.h"

#include <platform/NamedFileLock.h>
#include <platform/TextConversion.h>
#include <platform/XdgPlaces.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

using ValueMap = std::map<std::wstring, std::wstring>;

const char* const kLockFile = ".lock";
const char* const kSection = "[Values]\n";

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Backslash escapes keep every entry on one line with its first unescaped
// '=' separating name and value; a leading '[', ';' or '#' of a name is
// escaped so it cannot read as a section or a comment.
void appendEscaped(std::string& out, std::string_view text, bool isName)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        case '=': out += "\\="; break;
        case '[':
        case ';':
        case '#':
            if (isName && i == 0)
                out.push_back('\\');
            out.push_back(c);
            break;
        default: out.push_back(c);
        }
    }
}

std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == 'n') c = '\n';
            else if (c == 'r') c = '\r';
            else if (c == '0') c = '\0';
        }
        out.push_back(c);
    }
    return out;
}

ValueMap parse(std::string_view content)
{
    ValueMap values;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '[' || line[0] == ';' || line[0] == '#')
            continue;
        std::size_t eq = std::string_view::npos;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\')
                ++i;
            else if (line[i] == '=') {
                eq = i;
                break;
            }
        }
        if (eq == std::string_view::npos)
            continue; // not an entry
        values[fromUtf8(unescape(line.substr(0, eq)))] = fromUtf8(unescape(line.substr(eq + 1)));
    }
    return values;
}

// Ok, NotFound when the file does not exist, IoError otherwise.
int readFile(const std::filesystem::path& file, ValueMap& values)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? SettingsStore::NotFound : SettingsStore::IoError;
    std::string content;
    char buffer[65536];
    int status = SettingsStore::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            content.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            status = SettingsStore::IoError;
            break;
        }
    }
    ::close(fd);
    if (status == SettingsStore::Ok)
        values = parse(content);
    return status;
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file with the values: a temporary file in the same folder,
// flushed to disk, then renamed over it.
int replaceFile(const std::filesystem::path& file, const ValueMap& values)
{
    std::string content = kSection;
    for (const auto& [name, value] : values) {
        appendEscaped(content, toUtf8(name), true);
        content.push_back('=');
        appendEscaped(content, toUtf8(value), false);
        content.push_back('\n');
    }
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return SettingsStore::IoError;
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return SettingsStore::IoError;
    }
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return SettingsStore::Ok;
}

} // namespace

SettingsStore::SettingsStore(std::wstring_view company, std::wstring_view application)
    : m_company(company), m_application(application)
{
    const std::filesystem::path config = configHome();
    if (!config.empty())
        m_root = config / detail::encodePathPiece(company) / detail::encodePathPiece(application);
}

std::filesystem::path SettingsStore::fileForKey(std::wstring_view key) const
{
    std::vector<std::wstring> pieces = detail::splitPieces(key, false);
    // Keys under the application's own key are relative to it.
    if (pieces.size() > 3 && equalsIgnoringCase(pieces[0], L"Software") && equalsIgnoringCase(pieces[1], m_company)
        && equalsIgnoringCase(pieces[2], m_application))
        pieces.erase(pieces.begin(), pieces.begin() + 3);
    if (pieces.empty() || m_root.empty())
        return {};
    std::filesystem::path file = m_root;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        file /= detail::encodePathPiece(pieces[i]);
    return file / (detail::encodePathPiece(pieces.back()) + ".ini");
}

int SettingsStore::readValue(std::wstring_view key, std::wstring_view name, std::wstring& value) const
{
    ValueMap values;
    const int status = readAllValues(key, values);
    if (status != Ok)
        return status;
    const auto it = values.find(std::wstring(name));
    if (it == values.end())
        return NotFound;
    value = it->second;
    return Ok;
}

int SettingsStore::readAllValues(std::wstring_view key, std::map<std::wstring, std::wstring>& values) const
{
    if (m_root.empty())
        return IoError; // no home folder to keep settings in
    const std::filesystem::path file = fileForKey(key);
    if (file.empty())
        return InvalidKey;
    // Writers rename complete files into place, so reading needs no lock.
    return readFile(file, values);
}

int SettingsStore::listValueNames(std::wstring_view key, std::vector<std::wstring>& names) const
{
    ValueMap values;
    const int status = readAllValues(key, values);
    if (status != Ok)
        return status;
    names.clear();
    for (const auto& entry : values)
        names.push_back(entry.first);
    return Ok;
}

int SettingsStore::writeValue(std::wstring_view key, std::wstring_view name, std::wstring_view value)
{
    if (m_root.empty())
        return IoError; // no home folder to keep settings in
    const std::filesystem::path file = fileForKey(key);
    if (file.empty())
        return InvalidKey;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        return IoError;
    NamedFileLock lock(m_root / kLockFile);
    if (!lock.isLocked())
        return IoError;
    ValueMap values;
    const int status = readFile(file, values);
    if (status == IoError)
        return IoError; // never overwrite what could not be read
    values[std::wstring(name)] = value;
    return replaceFile(file, values);
}

int SettingsStore::deleteValue(std::wstring_view key, std::wstring_view name)
{
    if (m_root.empty())
        return IoError; // no home folder to keep settings in
    const std::filesystem::path file = fileForKey(key);
    if (file.empty())
        return InvalidKey;
    std::error_code ec;
    if (!std::filesystem::exists(m_root, ec))
        return NotFound;
    NamedFileLock lock(m_root / kLockFile);
    if (!lock.isLocked())
        return IoError;
    ValueMap values;
    const int status = readFile(file, values);
    if (status != Ok)
        return status;
    if (values.erase(std::wstring(name)) == 0)
        return NotFound;
    return replaceFile(file, values);
}

} // namespace Platform
