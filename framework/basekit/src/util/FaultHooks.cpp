#include <basekit/FaultHooks.h>

#include <platform/StackTrace.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

namespace {

// Calls from several threads print one whole stack after the other.
std::mutex& printMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr unsigned kStackOverflowCode = 0xC00000FDu;

// Set while ThrowBadAlloc runs on this thread: an allocation that fails inside
// it must not call it again.
thread_local bool inAllocationFailure = false;

volatile char* volatile probeArray = nullptr;

std::string fileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int printCallStack(bool print)
{
    std::lock_guard<std::mutex> lock(printMutex());
    if (print)
        std::printf("\n******** start stack trace. ********\n");
    // Frame 0 is this function.
    const std::vector<Platform::StackFrame> frames = Platform::captureStackTrace(0);
    const std::size_t n = frames.size();
    for (std::size_t i = 1; i < n; ++i) {
        if (!print)
            return 0;
        const Platform::StackFrame& frame = frames[i];
        const auto start = reinterpret_cast<std::uintptr_t>(frame.address) - frame.offset;
        // Hidden functions have no name: the library file stands in for it.
        const std::string name = !frame.symbol.empty() ? frame.symbol : fileName(frame.module);
        if (name.empty())
            continue;
        std::printf("* %i: %s(0x%0llX)\n", static_cast<int>(n - i - 1), name.c_str(),
                    static_cast<unsigned long long>(start));
    }
    std::printf("******** end stack trace. ********\n\n");
    std::fflush(stdout);
    return 0;
}

void shefunc(unsigned int code, void* faultInfo)
{
    const void* address = nullptr;
    if (faultInfo != nullptr)
        address = static_cast<const siginfo_t*>(faultInfo)->si_addr;
    std::printf("-- Exception Record --\n");
    std::printf("Exception Code: %08X\n", code);
    std::printf("Exception Address: %16llX\n",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    if (code == kStackOverflowCode)
        std::printf("*** stack over flow ***\n");
    printCallStack(true);
    throw "Structure Exception Occured.";
}

void ThrowBadAlloc()
{
    if (!inAllocationFailure) {
        inAllocationFailure = true;
        try {
            printCallStack(true);
        } catch (...) {
        }
        inAllocationFailure = false;
    }
    throw std::bad_alloc();
}

int exceptionTest(int kind)
{
    if (kind == 0) {
        // Kept in a volatile global so the request is not optimised away.
        probeArray = new char[2147483646];
        delete[] probeArray;
        probeArray = nullptr;
    } else if (kind == 2) {
        std::raise(SIGSEGV);
    }
    return 0;
}
