#include "frame/MessageFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace meshbench {

namespace {

// Number of conversions when every one is of the allowed letters, else -1.
int countConversions(const std::string& format, const char* allowed)
{
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr)
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                ++i;
        }
        if (i < format.size() && format[i] == 'l')
            ++i;
        if (i >= format.size() || std::strchr(allowed, format[i]) == nullptr)
            return -1;
        ++count;
    }
    return count;
}

std::string formatChecked(const std::string& format, const std::vector<double>& values, const char* allowed)
{
    if (countConversions(format, allowed) != static_cast<int>(values.size()) || values.size() > 3)
        return format;
    double v[3] = {};
    for (std::size_t i = 0; i < values.size(); ++i)
        v[i] = values[i];
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format.c_str(), v[0], v[1], v[2]);
    return buffer;
}

} // namespace

std::string formatIntegers(const std::string& format, const std::vector<long long>& values)
{
    // Integers go out as long long: the format's conversions are read as
    // "%lld" whatever their length letter.
    std::string widened;
    for (std::size_t i = 0; i < format.size(); ++i) {
        widened += format[i];
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            widened += format[++i];
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0.0123456789", format[j]) != nullptr)
            widened += format[j++];
        if (j < format.size() && format[j] == 'l')
            ++j;
        widened += "ll";
        i = j - 1;
    }
    if (countConversions(format, "d") != static_cast<int>(values.size()) || values.size() > 3)
        return format;
    long long v[3] = {};
    for (std::size_t i = 0; i < values.size(); ++i)
        v[i] = values[i];
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), widened.c_str(), v[0], v[1], v[2]);
    return buffer;
}

std::string formatDoubles(const std::string& format, const std::vector<double>& values)
{
    return formatChecked(format, values, "fgeFGE");
}

} // namespace meshbench
