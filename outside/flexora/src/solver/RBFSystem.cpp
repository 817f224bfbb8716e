#include "RBFSystem.h"

#include <flexora/EFlexoraReturn.h>

#include <new>
#include <system_error>

namespace Flexora::RBFSystem {

namespace {

void fillRow(const RBFI& kernel, const std::vector<Point3>& sources, const std::vector<Point3>& targets, int mode,
             Eigen::MatrixXd& a, Eigen::MatrixXd& b, int e)
{
    const int n = static_cast<int>(sources.size());
    const Point3& pe = sources[e];
    for (int k = 0; k < 3; ++k) b(e, k) = mode == 0 ? targets[e][k] : mode == 1 ? targets[e][k] - pe[k] : 0.0;
    for (int i = e; i < n; ++i) {
        const double v = kernel.evalValue(pe - sources[i]);
        a(e, i) = v;
        a(i, e) = v;
    }
}

} // namespace

int fillPointSystem(const RBFI& kernel, const std::vector<Point3>& sources, const std::vector<Point3>& targets,
                    int mode, Eigen::MatrixXd& a, Eigen::MatrixXd& b, unsigned threadCount, LoggerI* logger,
                    const ThreadStarter& start)
{
    const int n = static_cast<int>(sources.size());
    if (threadCount == 0) {
        for (int e = 0; e < n; ++e) fillRow(kernel, sources, targets, mode, a, b, e);
        return eFlexoraOk;
    }
    const int count = static_cast<int>(threadCount);
    // Worker t owns rows t, t + T, ...; entry (e, i) and its mirror with
    // i >= e belong to row e alone, so no entry is written twice.
    const auto work = [&, count](int t) {
        for (int e = t; e < n; e += count) fillRow(kernel, sources, targets, mode, a, b, e);
    };
    std::vector<std::thread> threads;
    bool failed = false;
    try {
        threads.reserve(threadCount);
        for (int t = 0; t < count; ++t) {
            if (logger) logger->printLine(eLogLevelInfo, L"calculateG0Coefficients thread %d started. assigned from %d", t, t);
            std::function<void()> job = [&work, t] { work(t); };
            threads.push_back(start ? start(std::move(job)) : std::thread(std::move(job)));
        }
    } catch (const std::system_error&) {
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    for (std::size_t t = 0; t < threads.size(); ++t) {
        if (threads[t].joinable()) threads[t].join();
        if (logger) logger->printLine(eLogLevelInfo, L"calculateG0Coefficients thread %d finished.", static_cast<int>(t));
    }
    return failed ? eFlexoraOutOfMemory : eFlexoraOk;
}

} // namespace Flexora::RBFSystem
