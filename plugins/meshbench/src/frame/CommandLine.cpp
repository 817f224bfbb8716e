#include "frame/CommandLine.h"

#include <filesystem>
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

std::string startupModelArgument(const std::vector<std::string>& arguments, const std::string& currentFolder)
{
    if (arguments.size() < 2)
        return std::string();
    const std::string& first = arguments[1];
    if (first.empty())
        return std::string();
    for (const char* windowSwitch : {"/playlog:", "/reclog:", "/navi:"})
        if (first.rfind(windowSwitch, 0) == 0)
            return std::string();
    std::string path = first;
    if (first.front() != '/' && !currentFolder.empty())
        path = (std::filesystem::path(currentFolder) / first).lexically_normal().string();
    // The path buffer of the plug-in holds 4095 characters.
    return path.substr(0, 4095);
}

} // namespace meshbench
