#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The record file format: one line per record, every field followed by a
// TAB. Fields are escaped ("\\", "\t", "\n", "\r") so that text holding TAB
// or line breaks cannot split or end a line; other backslashes stay as they
// are, so hand-written lines with plain paths read back unchanged.
class RecordLine {
public:
    // Lines are read whole up to this length (parameter sets of command pages
    // can be long); longer ones are passed over rather than cut into pieces.
    static constexpr std::size_t kMaxLineBytes = std::size_t(1) << 20;

    static std::wstring escapeField(const std::wstring& field);
    static std::wstring unescapeField(const std::wstring& field);

    // "tag\tf1\tf2\tf3\tf4\t\n" in UTF-8, fields escaped.
    static std::string format(const std::wstring& tag, const std::wstring& sender, const std::wstring& target,
                              const std::wstring& command, const std::wstring& field4);

    enum class ReadResult { Line, TooLong, EndOfFile };
    // Reads one line without its line end ("\n" or "\r\n"). A line longer
    // than kMaxLineBytes is consumed whole and reported as TooLong.
    static ReadResult readLine(std::FILE* stream, std::string& line);

    // The five unescaped fields of a line, or empty when the line has fewer
    // than five, holds a NUL or is not valid UTF-8.
    static std::vector<std::wstring> splitFields(const std::string& line);
};
