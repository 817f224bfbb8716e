#include "commands/MessageText.h"

namespace meshbench {

std::string withNumber(const std::string& text, long long value)
{
    const std::string number = std::to_string(value);
    for (const char* place : {"%ld", "%d", "%i", "%u"}) {
        const std::size_t at = text.find(place);
        if (at != std::string::npos)
            return text.substr(0, at) + number + text.substr(at + std::char_traits<char>::length(place));
    }
    return text.empty() ? number : text + " " + number;
}

} // namespace meshbench
