#pragma once

#include <numerix/LoggerI.h>

namespace Vectora::detail {

// The trace frame of one operation: "--- begin %s ---" on entry and, through
// finish, a status line and "--- end %s ---", at level 4 and only while the
// logger traces the operation's name. Failures go out at level 5 always.
class OperationTrace {
public:
    explicit OperationTrace(const wchar_t* name)
        : m_logger(GetLogger(nullptr)), m_name(name), m_on(m_logger.isEnabled(name)) {
        line(L"--- begin %s ---", m_name);
    }
    OperationTrace(const OperationTrace&) = delete;
    OperationTrace& operator=(const OperationTrace&) = delete;

    bool on() const { return m_on; }
    template <typename... Args>
    void line(const wchar_t* format, Args... args) {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }
    template <typename... Args>
    void failure(const wchar_t* format, Args... args) {
        m_logger.printLine(eLogLevelFailure, format, args...);
    }
    // A null status format writes only the end line.
    int finish(int status, const wchar_t* statusFormat = L"return status:%d") {
        if (statusFormat) line(statusFormat, status);
        line(L"--- end %s ---", m_name);
        return status;
    }

private:
    LoggerI& m_logger;
    const wchar_t* m_name;
    bool m_on;
};

// A frame that writes "--- end %s ---" when it goes out of scope, for
// operations that write no status line.
class ScopedTrace {
public:
    explicit ScopedTrace(const wchar_t* name) : m_trace(name) {}
    ~ScopedTrace() { m_trace.finish(0, nullptr); }
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;

private:
    OperationTrace m_trace;
};

} // namespace Vectora::detail
