#pragma once

#include <string>
#include <vector>

namespace meshbench {

// The process's arguments (program first), from /proc/self/cmdline.
std::vector<std::string> processArguments();

// The model file named by the first argument after the program; empty when
// there is none or when it is one of the window's own switches ("/playlog:",
// "/reclog:", "/navi:"). Further arguments are ignored.
std::string startupModelArgument(const std::vector<std::string>& arguments);

} // namespace meshbench
