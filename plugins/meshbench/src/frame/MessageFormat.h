#pragma once

#include <string>
#include <vector>

namespace meshbench {

// printf of a format text that comes from a language file, checked first:
// it must hold exactly as many conversions as values, each one of the
// allowed letters (e.g. "d" for integers, "fgeFGE" for doubles). A text
// that does not fit is returned as it stands.
std::string formatIntegers(const std::string& format, const std::vector<long long>& values);
std::string formatDoubles(const std::string& format, const std::vector<double>& values);

} // namespace meshbench
