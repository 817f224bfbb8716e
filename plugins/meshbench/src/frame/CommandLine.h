#pragma once

#include <string>
#include <vector>

namespace meshbench {

// The process's arguments (program first), from /proc/self/cmdline.
std::vector<std::string> processArguments();

// The model file named by the first argument after the program; empty when
// there is none or when it is one of the window's own switches ("/playlog:",
// "/reclog:", "/navi:"). Further arguments are ignored. A relative path is
// taken from currentFolder (the caller's folder; left relative when empty),
// not from the program's folder where a bare file name would be looked for.
std::string startupModelArgument(const std::vector<std::string>& arguments, const std::string& currentFolder = {});

} // namespace meshbench
