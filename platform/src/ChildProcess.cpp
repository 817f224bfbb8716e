#include <platform/ChildProcess.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if !__GLIBC_PREREQ(2, 34)
#error "glibc 2.34 or later is needed for the chdir and closefrom spawn file actions"
#endif

extern char** environ;

namespace Platform {

namespace {

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

int ChildProcess::start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                        const Options& options)
{
    m_error.clear();
    if (m_pid > 0) {
        m_error = "a child process is still running";
        return InvalidArgument;
    }
    if (!program.is_absolute()) {
        m_error = "program path must be absolute: " + program.string();
        return InvalidArgument;
    }
    if (!options.workingFolder.empty() && !options.workingFolder.is_absolute()) {
        m_error = "working folder must be absolute: " + options.workingFolder.string();
        return InvalidArgument;
    }

    std::vector<char*> argv;
    std::string programText = program.string();
    argv.push_back(programText.data());
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    int rc = 0;
    if (options.hidden) {
        rc = rc ? rc : posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        rc = rc ? rc : posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    rc = rc ? rc : posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (!options.workingFolder.empty())
        rc = rc ? rc : posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingFolder.c_str());

    // The child starts with no blocked signals and default dispositions.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    rc = rc ? rc : posix_spawnattr_setsigmask(&setup.attributes, &none);
    rc = rc ? rc : posix_spawnattr_setsigdefault(&setup.attributes, &all);
    rc = rc ? rc : posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc != 0) {
        m_error = std::string("cannot prepare the child process: ") + std::strerror(rc);
        return StartFailed;
    }

    pid_t pid = -1;
    rc = posix_spawn(&pid, programText.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (rc != 0) {
        m_error = "cannot start " + programText;
        if (!options.workingFolder.empty())
            m_error += " in " + options.workingFolder.string();
        m_error += std::string(": ") + std::strerror(rc);
        return StartFailed;
    }
    m_pid = pid;
    return Ok;
}

int ChildProcess::wait(int& exitCode)
{
    m_error.clear();
    if (m_pid <= 0) {
        m_error = "no child process to wait for";
        return InvalidArgument;
    }
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(m_pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        m_error = std::string("cannot wait for the child process: ") + std::strerror(errno);
        m_pid = -1;
        return WaitFailed;
    }
    m_pid = -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return Ok;
}

} // namespace Platform
