#pragma once

#include <cstdio>
#include <string>

namespace Ioxen {

// Line and field access for fixed-column card files shared by the NASTRAN
// and PATRAN readers.
namespace CardText {

enum class LineRead { Line, End, Error };

// Reads one line without its line end, keeping at most maxLength characters
// (the rest of a longer line is dropped).
LineRead readLine(std::FILE* file, std::string& line, std::size_t maxLength = 2047);

// Columns [first, first + width) of line (0-based), at most 16 characters; a
// line that ends early gives the part it has.
std::string field(const std::string& line, std::size_t first, std::size_t width);

// The integer at the start of text (after blanks), like atoi; 0 for no
// number or one outside the int range.
int toInt(const std::string& text);

// Reads a real in the "C" locale; 0 for no number or a value that is not finite.
double toDouble(const char* text, const char** end = nullptr);

// A NASTRAN real: an exponent sign without a preceding "E" gets one (1.5-3 is 1.5E-3).
double toBulkReal(const std::string& text);

bool startsWithNoCase(const std::string& text, const char* prefix);

} // namespace CardText

} // namespace Ioxen
