#pragma once

#include <string>

namespace meshbench {

// A language text with its one number put in: the first "%d" (or "%ld",
// "%i", "%u") is replaced by the decimal value; a text without such a place
// gets the value appended after a blank. The text is never used as a
// format, so a stray "%s" or "%n" in it is shown as it stands.
std::string withNumber(const std::string& text, long long value);

} // namespace meshbench
