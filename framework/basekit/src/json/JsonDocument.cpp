#include <basekit/JsonDocument.h>

#include <platform/TextConversion.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

bool readFileText(const std::wstring& path, std::wstring& text)
{
    const std::filesystem::path file = Platform::pathFromWide(path);
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    const std::wstring decoded = Platform::fromUtf8(bytes);
    // Lines are joined without their line feeds; carriage returns stay and
    // count as white space.
    text.clear();
    text.reserve(decoded.size());
    for (const wchar_t c : decoded) {
        if (c != L'\n')
            text += c;
    }
    return true;
}

} // namespace

JsonDocument::JsonDocument(const std::wstring& source, bool sourceIsText)
{
    if (source.empty()) {
        status_ = EmptySource;
        return;
    }
    std::wstring fileText;
    if (!sourceIsText && !readFileText(source, fileText)) {
        status_ = NotOpened;
        return;
    }
    const std::wstring error = root_.parse(sourceIsText ? source : fileText);
    if (!error.empty()) {
        std::printf("JSON ERROR %s\n", Platform::toUtf8(error).c_str());
        status_ = ParseError;
        return;
    }
    status_ = Loaded;
}
