#include "ApproxRBFSystem.h"

#include <flexora/EFlexoraReturn.h>

#include <numerix/LoggerI.h>

#include <chrono>
#include <limits>
#include <new>
#include <system_error>

namespace Flexora::ApproxRBFSystem {

std::int64_t elementCount(std::int64_t a, std::int64_t b)
{
    if (a < 0 || b < 0) throw std::bad_alloc();
    if (a != 0 && b > std::numeric_limits<std::int64_t>::max() / a) throw std::bad_alloc();
    return a * b;
}

namespace {

// Starts count workers running job(w); on a start failure joins those
// started and returns false. Each start and end is logged by the caller's
// thread.
bool runWorkers(int count, const std::function<void(int)>& job, const ThreadStarter& start, LoggerI* logger,
                const wchar_t* startLine, const wchar_t* endLine, const std::function<std::pair<int, int>(int)>& range)
{
    std::vector<std::thread> threads;
    bool failed = false;
    try {
        threads.reserve(static_cast<std::size_t>(count));
        for (int w = 0; w < count; ++w) {
            std::function<void()> work = [&job, w] { job(w); };
            threads.push_back(start ? start(std::move(work)) : std::thread(std::move(work)));
            if (logger && startLine) {
                const auto [first, end] = range(w);
                logger->printLine(eLogLevelInfo, startLine, w, first, end);
            }
        }
    } catch (const std::system_error&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    for (std::size_t w = 0; w < threads.size(); ++w) {
        if (threads[w].joinable()) threads[w].join();
        if (logger) logger->printLine(eLogLevelInfo, endLine, static_cast<int>(w));
    }
    return !failed;
}

int elapsedMs(std::chrono::steady_clock::time_point since)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

} // namespace

int fillG0System(const RBFI& kernel, const std::vector<Point3>& sources, const std::vector<Point3>& targets,
                 int mode, const std::vector<Point3>& centres, Eigen::MatrixXd& a, Eigen::MatrixXd& b,
                 unsigned threadCount, LoggerI* logger, const ThreadStarter& start)
{
    const auto n = static_cast<std::int64_t>(centres.size());
    const auto count = static_cast<std::int64_t>(sources.size());
    // Kernel values centre-major: phi[j * N + i] = phi(p_i - c_j), each
    // evaluated once.
    std::vector<double> phi(static_cast<std::size_t>(elementCount(n, count)));
    std::vector<double> t(static_cast<std::size_t>(elementCount(count, 3)));
    for (std::int64_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            t[3 * i + k] = mode == 1 ? targets[i][k] - sources[i][k] : targets[i][k];

    const auto phase1 = [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t j = first; j < end; ++j)
            for (std::int64_t i = 0; i < count; ++i) phi[j * count + i] = kernel.evalValue(sources[i] - centres[j]);
    };
    // Row r and its right-hand side; the sums run over the constraints in
    // order, so every thread count gives the same bits.
    const auto row = [&](std::int64_t r) {
        const double* pr = phi.data() + r * count;
        for (std::int64_t s = r; s < n; ++s) {
            const double* ps = phi.data() + s * count;
            double sum = 0.0;
            for (std::int64_t i = 0; i < count; ++i) sum += pr[i] * ps[i];
            a(r, s) = sum;
        }
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (std::int64_t i = 0; i < count; ++i) sum += pr[i] * t[3 * i + k];
            b(r, k) = sum;
        }
    };

    if (threadCount == 0) {
        if (logger) logger->printLine(eLogLevelInfo, L"calculateG0PhiCoefficients started.");
        phase1(0, n);
        if (logger) logger->printLine(eLogLevelInfo, L"calculateG0PhiCoefficients finished.");
        if (logger) logger->printLine(eLogLevelInfo, L"calculateG0Coefficients started.");
        for (std::int64_t r = 0; r < n; ++r) row(r);
        if (logger) logger->printLine(eLogLevelInfo, L"calculateG0Coefficients finished.");
        return eFlexoraOk;
    }

    const int workers = static_cast<int>(threadCount);
    const std::int64_t chunk = n / workers;
    const auto range = [&](int w) {
        const std::int64_t first = w * chunk;
        const std::int64_t end = w == workers - 1 ? n : (w + 1) * chunk;
        return std::pair<int, int>(static_cast<int>(first), static_cast<int>(end));
    };
    const auto started = std::chrono::steady_clock::now();
    if (!runWorkers(
            workers,
            [&](int w) {
                const auto [first, end] = range(w);
                phase1(first, end);
            },
            start, logger, L"calculateG0PhiCoefficients thread %d started. assigned from %d to %d",
            L"calculateG0PhiCoefficients thread %d finished.", range))
        return eFlexoraOutOfMemory;
    if (logger) logger->printLine(eLogLevelInfo, L"calculateG0PhiCoefficients finished. process time was %d.",
                                  elapsedMs(started));
    if (!runWorkers(
            workers,
            [&](int w) {
                for (std::int64_t r = w; r < n; r += workers) row(r);
            },
            start, logger, nullptr, L"calculateG0Coefficients thread %d finished.", range))
        return eFlexoraOutOfMemory;
    return eFlexoraOk;
}

} // namespace Flexora::ApproxRBFSystem
