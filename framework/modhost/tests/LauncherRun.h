#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Runs a program of a test stage with its output captured.
struct LauncherResult {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> lines;
    std::string errors;
};

// Environment variables that steer the system are removed from the child's
// environment unless given in extra; XDG folders point into scratch.
LauncherResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& extra, const std::filesystem::path& scratch);

std::filesystem::path testStage();
// A fresh empty folder for one test.
std::filesystem::path scratchFolder(const std::string& name);
void writeText(const std::filesystem::path& file, const std::string& text);
std::string readText(const std::filesystem::path& file);

// Lines beginning with one of the prefixes, in output order.
std::vector<std::string> linesWith(const LauncherResult& result, const std::vector<std::string>& prefixes);

// A replay line: "#L#", sender, target, command, argument, each followed by a TAB.
std::string replayLine(const std::string& target, const std::string& command, const std::string& argument,
                       const std::string& sender = "Panelhost.test");
