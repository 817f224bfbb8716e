#pragma once

// Tracing, timing, the entry frame and the steps shared by the solvers.

#include <flexora/ConstraintStorageI.h>

#include <numerix/LoggerI.h>

#include <Eigen/Dense>

#include <chrono>
#include <cmath>
#include <cstdint>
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

// At least three constraints; otherwise the failure is traced.
inline bool enoughConstraints(int n, const Trace& trace)
{
    if (n >= 3) return true;
    trace.failure(L"too few constraints. number of constraint : %d.", n);
    return false;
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

// Householder QR solve of a x = b; false when memory runs out.
// decomposed() runs between decomposition and solve (the timing line).
template <typename Decomposed>
bool qrSolve(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b, Eigen::MatrixXd& x, Decomposed&& decomposed)
{
    try {
        const Eigen::HouseholderQR<Eigen::MatrixXd> qr(a);
        decomposed();
        x = qr.solve(b);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The L1 norms of the overfitting check, traced: of the constraint
// displacements (ids 0 to n - 1) and of the first n rows of kernel
// coefficients. False when a constraint cannot be read.
template <typename Coefficient>
bool overfittingNorms(const ConstraintStorageI& storage, int n, const Coefficient& coefficient, const Trace& trace,
                      double& constraint, double& solution)
{
    constraint = 0.0;
    for (std::int32_t id = 0; id < n; ++id) {
        Numerix::PointT<double, 3> p, q;
        if (!storage.getG0Constraint(id, p, q)) return false;
        for (int k = 0; k < 3; ++k) constraint += std::abs(p[k] - q[k]);
    }
    solution = 0.0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) solution += std::abs(coefficient(i, k));
    trace.info(L"constraint L1 norm:%.8f", constraint);
    trace.info(L"solution L1 norm:%.8f", solution);
    return true;
}

} // namespace Flexora::SolverCommon
