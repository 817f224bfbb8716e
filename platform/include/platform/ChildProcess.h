#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// A program started directly from its absolute path with an argument vector:
// never through a shell or the search path. The child inherits the
// environment but no open files beyond standard input, output and error.
class PLATFORM_EXPORT ChildProcess {
public:
    static constexpr int Ok = 0;
    static constexpr int InvalidArgument = -1;
    static constexpr int StartFailed = -2;
    static constexpr int WaitFailed = -3;

    struct Options {
        std::filesystem::path workingFolder; // empty: the parent's
        bool hidden = false;                 // standard input and output on /dev/null
    };

    ChildProcess() = default;
    // A child still running is not waited for; wait() before letting go.
    ~ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // arguments exclude the program itself, which the child sees as argv[0].
    int start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              const Options& options);
    int start(const std::filesystem::path& program, const std::vector<std::string>& arguments)
    {
        return start(program, arguments, Options());
    }

    // Waits without a time-out. exitCode is the child's exit status, or 128
    // plus the signal number when a signal ended it.
    int wait(int& exitCode);

    bool isRunning() const { return m_pid > 0; }
    int processId() const { return m_pid; }
    const std::string& errorText() const { return m_error; }

private:
    int m_pid = -1;
    std::string m_error;
};

} // namespace Platform
