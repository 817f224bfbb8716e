#pragma once
// Keeps the display's diagnostics (timing lines of its build scopes, octree
// node counts) out of the benchmark table: standard output goes to /dev/null
// for the life of the scope. DISPLAY_BENCH_VERBOSE=1 keeps them.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace displaybench {

class QuietOutput {
public:
    QuietOutput()
    {
        if (const char* verbose = std::getenv("DISPLAY_BENCH_VERBOSE"); verbose != nullptr && *verbose == '1')
            return;
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || sink < 0) {
            if (sink >= 0)
                ::close(sink);
            return;
        }
        ::dup2(sink, STDOUT_FILENO);
        ::close(sink);
    }
    ~QuietOutput()
    {
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved_ = -1;
};

} // namespace displaybench
