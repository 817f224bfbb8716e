#include "RecordLine.h"

#include "TextForms.h"

#include <basekit/CommonUtility.h>

std::wstring RecordLine::escapeField(const std::wstring& field)
{
    std::wstring out;
    out.reserve(field.size());
    for (const wchar_t c : field) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring RecordLine::unescapeField(const std::wstring& field)
{
    std::wstring out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const wchar_t c = field[i];
        if (c != L'\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        switch (field[i + 1]) {
        case L'\\': out += L'\\'; ++i; break;
        case L't': out += L'\t'; ++i; break;
        case L'n': out += L'\n'; ++i; break;
        case L'r': out += L'\r'; ++i; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string RecordLine::format(const std::wstring& tag, const std::wstring& sender, const std::wstring& target,
                               const std::wstring& command, const std::wstring& field4)
{
    std::wstring line = escapeField(tag);
    for (const std::wstring* field : {&sender, &target, &command, &field4}) {
        line += L'\t';
        line += escapeField(*field);
    }
    line += L"\t\n";
    return narrowText(line);
}

RecordLine::ReadResult RecordLine::readLine(std::FILE* stream, std::string& line)
{
    line.clear();
    bool tooLong = false;
    bool any = false;
    for (;;) {
        const int c = std::fgetc(stream);
        if (c == EOF)
            break;
        any = true;
        if (c == '\n')
            break;
        if (line.size() < kMaxLineBytes)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    if (!any)
        return ReadResult::EndOfFile;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (tooLong) {
        line.clear();
        return ReadResult::TooLong;
    }
    return ReadResult::Line;
}

std::vector<std::wstring> RecordLine::splitFields(const std::string& line)
{
    if (line.find('\0') != std::string::npos)
        return {};
    std::wstring wide;
    if (!line.empty() && convertMbs2Wcs(line, wide) < 0)
        return {};
    std::vector<std::wstring> pieces = split(wide, L'\t');
    if (pieces.size() < 5)
        return {};
    pieces.resize(5);
    for (std::wstring& piece : pieces)
        piece = unescapeField(piece);
    return pieces;
}
