#include "frame/CommandLine.h"

#include <fstream>
#include <iterator>

namespace meshbench {

std::vector<std::string> processArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : all) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        arguments.push_back(current);
    return arguments;
}

std::string startupModelArgument(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return std::string();
    const std::string& first = arguments[1];
    for (const char* windowSwitch : {"/playlog:", "/reclog:", "/navi:"})
        if (first.rfind(windowSwitch, 0) == 0)
            return std::string();
    // The path buffer of the plug-in holds 4095 characters.
    return first.substr(0, 4095);
}

} // namespace meshbench
