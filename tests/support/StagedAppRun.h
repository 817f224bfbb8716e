#pragma once

// Whole-application tests start the launcher of a test stage as a child
// process in a scratch folder of their own; these helpers do the starting and
// the tidying up.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace TrivantaTest {

// A folder under the temporary folder named after the prefix and the test
// process, emptied when made and removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
        : m_path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid())))
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        std::filesystem::create_directories(m_path, error);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// This process's environment with the names in `removed` left out and the
// overrides set (each name once), as NAME=value entries.
inline std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides,
                                                const std::vector<std::string>& removed = {})
{
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const std::string& name : removed)
        environment.erase(name);
    for (const auto& [name, value] : overrides)
        environment[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment)
        entries.push_back(name + "=" + value);
    return entries;
}

struct ChildRun {
    int status = -1000; // the exit code; -1000 when the program did not start or did not exit
    std::string output; // what it wrote to stdout and stderr
};

// Runs the program (an absolute path) with the arguments after its name and
// the environment, waits for it, and reads back what it printed, which goes
// to outputFile. workingFolder, when given, is its current folder.
inline ChildRun runChild(std::string program, std::vector<std::string> arguments, std::vector<std::string> environment,
                         const std::filesystem::path& outputFile, const std::filesystem::path& workingFolder = {})
{
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    ChildRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

} // namespace TrivantaTest
