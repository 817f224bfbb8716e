#include "solver/PHSSystem.h"

#include <flexora/PHSKernel.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace Flexora::PHSSystem {

namespace {

std::atomic<WorkerStartHook> g_startHook{nullptr};

void fillRow(Eigen::MatrixXd& a, const std::vector<Numerix::PointT<double, 3>>& points,
             const std::vector<double>* weights, int terms, std::uint64_t order, int e)
{
    const int n = static_cast<int>(points.size());
    const Numerix::PointT<double, 3>& pe = points[e];
    a(e, e) = weights ? (*weights)[e] : 0.0;
    for (int i = e + 1; i < n; ++i) {
        const double s = (pe - points[i]).squaredLength();
        const double v = s < 1e-14 ? 0.0 : phsKernel(order, s);
        a(e, i) = v;
        a(i, e) = v;
    }
    for (int t = 0; t < terms; ++t) a(e, n + t) = a(n + t, e) = polynomialTerm(t, pe);
}

} // namespace

double polynomialTerm(int t, const Numerix::PointT<double, 3>& p)
{
    switch (t) {
    case 0:
        return 1.0;
    case 1:
    case 2:
    case 3:
        return p[t - 1];
    case 4:
        return p[0] * p[1];
    case 5:
        return p[0] * p[2];
    case 6:
        return p[1] * p[2];
    default:
        return p[t - 7] * p[t - 7];
    }
}

int fillG0Rows(Eigen::MatrixXd& a, const std::vector<Numerix::PointT<double, 3>>& points,
               const std::vector<double>* weights, int terms, std::uint64_t order, int threads)
{
    const int n = static_cast<int>(points.size());
    if (threads <= 1) {
        for (int e = 0; e < n; ++e) fillRow(a, points, weights, terms, order, e);
        return 0;
    }
    // Every entry above the diagonal and its mirror belong to one row, so
    // striped rows never share an entry between threads.
    const auto work = [&](int k) {
        for (int e = k; e < n; e += threads) fillRow(a, points, weights, terms, order, e);
    };
    std::vector<std::thread> workers;
    int status = 0;
    try {
        workers.reserve(static_cast<std::size_t>(threads));
        for (int k = 0; k < threads; ++k) {
            const WorkerStartHook hook = g_startHook.load();
            if (hook && !hook(k)) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            workers.emplace_back(work, k);
        }
    } catch (const std::exception&) {
        status = -99;
    }
    for (auto& w : workers) w.join();
    return status;
}

void setWorkerStartHook(WorkerStartHook hook)
{
    g_startHook.store(hook);
}

} // namespace Flexora::PHSSystem
