#pragma once

#include <algorithm>
#include <thread>
#include <vector>

#include <numerix/LoggerI.h>

namespace Vectora::detail {

// Span of t among the distinct knots by bisection: an interior knot belongs
// to whichever neighbouring span the bisection meets first; -1 outside.
inline int findEvaluationSpan(double t, const std::vector<double>& knots) {
    const int n = static_cast<int>(knots.size());
    if (n < 2 || t < knots.front() || t > knots.back()) return -1;
    if (t == knots.front()) return 0;
    if (t == knots.back()) return n - 2;
    int lo = 0;
    int hi = n - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mid + 1 < n && knots[mid] <= t && t <= knots[mid + 1]) return mid;
        if (t < knots[mid])
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

inline unsigned hardwareThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

// "--- begin %s ---" on entry, "return status:%d" and "--- end %s ---" on
// exit, at level 4 while the operation is traced.
class EvaluatorTrace {
public:
    explicit EvaluatorTrace(const wchar_t* name)
        : m_logger(GetLogger(nullptr)), m_name(name), m_on(m_logger.isEnabled(name)) {
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- begin %s ---", m_name);
    }
    int finish(int status) {
        if (m_on) {
            m_logger.printLine(eLogLevelInfo, L"return status:%d", status);
            m_logger.printLine(eLogLevelInfo, L"--- end %s ---", m_name);
        }
        return status;
    }

private:
    LoggerI& m_logger;
    const wchar_t* m_name;
    bool m_on;
};

} // namespace Vectora::detail
