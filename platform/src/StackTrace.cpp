#include <platform/StackTrace.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unwind.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kMaxFrames = 256;

std::string demangle(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || text == nullptr)
        return name;
    std::string result(text);
    std::free(text);
    return result;
}

void writeText(int fd, const char* text) noexcept
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

const char* signalName(int signal) noexcept
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    default: return "unexpected signal";
    }
}

void onFatalSignal(int signal, siginfo_t*, void*)
{
    writeText(STDERR_FILENO, "\nFatal signal ");
    writeText(STDERR_FILENO, signalName(signal));
    writeText(STDERR_FILENO, "\n");
    printStackTraceRaw(STDERR_FILENO);
    std::abort();
}

struct UnwindState {
    void** addresses;
    int count;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* data)
{
    auto* state = static_cast<UnwindState*>(data);
    const _Unwind_Ptr ip = _Unwind_GetIP(context);
    if (ip == 0 || state->count >= kMaxFrames)
        return _URC_END_OF_STACK;
    state->addresses[state->count++] = reinterpret_cast<void*>(ip);
    return _URC_NO_REASON;
}

// Unwinds directly rather than through backtrace(), which sanitizers wrap
// with frames of their own; the first address lies in this function.
__attribute__((noinline)) int unwindStack(void** addresses)
{
    UnwindState state{addresses, 0};
    _Unwind_Backtrace(collectFrame, &state);
    return state.count;
}

} // namespace

std::vector<StackFrame> captureStackTrace(int skipFrames)
{
    void* addresses[kMaxFrames];
    const int count = unwindStack(addresses);
    std::vector<StackFrame> frames;
    // Leave out unwindStack and this function.
    for (int i = 2 + (skipFrames > 0 ? skipFrames : 0); i < count; ++i) {
        StackFrame frame;
        frame.address = addresses[i];
        Dl_info info{};
        if (::dladdr(addresses[i], &info) != 0) {
            if (info.dli_fname != nullptr)
                frame.module = info.dli_fname;
            const auto address = reinterpret_cast<std::uintptr_t>(addresses[i]);
            if (info.dli_sname != nullptr) {
                frame.symbol = demangle(info.dli_sname);
                frame.offset = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
            } else {
                frame.offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

void printStackTrace(std::FILE* out, int skipFrames)
{
    const std::vector<StackFrame> frames = captureStackTrace(skipFrames + 1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const StackFrame& f = frames[i];
        std::fprintf(out, "#%zu %s(%s+0x%jx) [%p]\n", i, f.module.c_str(), f.symbol.c_str(),
                     static_cast<std::uintmax_t>(f.offset), f.address);
    }
    std::fflush(out);
}

void printStackTraceRaw(int fd) noexcept
{
    void* addresses[kMaxFrames];
    const int count = ::backtrace(addresses, kMaxFrames);
    ::backtrace_symbols_fd(addresses, count, fd);
}

bool installCrashHandlers()
{
    // backtrace loads its unwinder on first use, which may allocate: do it
    // now rather than inside a handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0)
        return false;
    if ((current.ss_flags & SS_DISABLE) != 0) {
        // Deliberately never freed: the handlers may run until the process ends.
        const std::size_t size = SIGSTKSZ > 65536 ? SIGSTKSZ : 65536;
        stack_t stack{};
        stack.ss_sp = std::malloc(size);
        stack.ss_size = size;
        if (stack.ss_sp == nullptr || ::sigaltstack(&stack, nullptr) != 0) {
            std::free(stack.ss_sp);
            return false;
        }
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int signal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL})
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace Platform
