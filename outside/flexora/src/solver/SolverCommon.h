#pragma once

// Tracing, timing and the entry frame shared by the solvers.

#include <numerix/LoggerI.h>

#include <Eigen/Dense>

#include <chrono>
#include <new>
#include <cwchar>
#include <string>

namespace Flexora::SolverCommon {

// The frame of one traced operation: lines at level 4 only while tracing;
// failures are always written.
class Trace {
public:
    explicit Trace(const char* name) : m_logger(GetLogger()), m_name(name), m_on(m_logger.isEnabled(name))
    {
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- begin %S ---", m_name);
    }
    ~Trace()
    {
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- end %S ---", m_name);
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool on() const { return m_on; }
    LoggerI* logger() const { return m_on ? &m_logger : nullptr; }

    template <typename... Args>
    void info(const wchar_t* format, Args... args) const
    {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }
    template <typename... Args>
    void failure(const wchar_t* format, Args... args) const
    {
        m_logger.printLine(eLogLevelFailure, format, args...);
    }

    // Element by element, one line per row.
    void snapout(const char* label, const Eigen::MatrixXd& m) const
    {
        if (!m_on) return;
        m_logger.printLine(eLogLevelInfo, L"--- begin snapout %S ---", label);
        for (Eigen::Index r = 0; r < m.rows(); ++r) {
            std::wstring line;
            wchar_t buffer[64];
            for (Eigen::Index c = 0; c < m.cols(); ++c) {
                std::swprintf(buffer, 64, L"\t%.6f", m(r, c));
                line += buffer;
            }
            m_logger.printLine(eLogLevelInfo, L"%ls", line.c_str());
        }
        m_logger.printLine(eLogLevelInfo, L"--- end snapout %S ---", label);
    }

private:
    LoggerI& m_logger;
    const char* m_name;
    bool m_on;
};

// Whole milliseconds since the given time.
inline int elapsedMs(std::chrono::steady_clock::time_point since)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// The frame of a solve entry: too few constraints is -3, running out of
// memory -99; failures and the returned status are traced under name.
template <typename Solve>
int guardedSolve(const char* name, bool enoughConstraints, Solve&& solve)
{
    Trace trace(name);
    int status = 0;
    if (enoughConstraints) {
        try {
            status = solve();
        } catch (const std::bad_alloc&) {
            status = -99;
        }
        if (status != 0) trace.failure(L"G0solve() was failed. eStat = %d.", status);
    } else {
        trace.failure(L"argument error.");
        status = -3;
    }
    trace.info(L"return status = %d", status);
    return status;
}

} // namespace Flexora::SolverCommon
