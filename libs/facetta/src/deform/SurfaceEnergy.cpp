#include "deform/SurfaceEnergy.h"

#include <numerix/LoggerI.h>
#include <numerix/UsableThreads.h>

#include <chrono>
#include <future>
#include <new>
#include <string>

namespace Flexora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Up to this many centres a builder stays on the calling thread.
constexpr std::size_t kSingleThreadCentres = 100;

struct Trace {
    LoggerI& logger = GetLogger(nullptr);
    bool on;
    Trace() : on(false) {}
    explicit Trace(const char* name) : on(logger.isEnabled(name)) {}
    template <typename... Args>
    void info(const wchar_t* format, Args... args) const {
        if (on) logger.printLine(eLogLevelInfo, format, args...);
    }
};

// Runs work(w) on `count` workers. Every worker waits for a go signal that is
// given only once all of them run, so a refused start leaves nothing done.
template <typename Work>
bool runWorkers(unsigned count, const SurfaceEnergyOptions& options, const Trace& trace, const wchar_t* name,
                const std::vector<std::pair<int, int>>* ranges, int rowEnd, Work work) {
    std::promise<bool> goPromise;
    std::shared_future<bool> go = goPromise.get_future().share();
    std::vector<std::thread> threads;
    bool started = true;
    try {
        threads.reserve(count);
        for (unsigned w = 0; w < count; ++w) {
            std::function<void()> body = [go, w, &work] {
                if (go.get()) work(w);
            };
            threads.push_back(options.startThread ? options.startThread(std::move(body)) : std::thread(std::move(body)));
            if (ranges)
                trace.info(L"%s thread %d started. assigned from %d to %d", name, static_cast<int>(w),
                           (*ranges)[w].first, (*ranges)[w].second);
            else
                trace.info(L"%s thread %d started. assigned from %d to %d", name, static_cast<int>(w),
                           static_cast<int>(w), rowEnd);
        }
    } catch (...) {
        started = false;
    }
    goPromise.set_value(started);
    for (unsigned w = 0; w < threads.size(); ++w) {
        if (threads[w].joinable()) threads[w].join();
        if (started) trace.info(L"%s thread %d finished.", name, static_cast<int>(w));
    }
    return started;
}

// Shared frame of both energies: phase 1 stores `C` kernel terms per
// (centre, sample); phase 2 turns a pair of centres' terms into one entry.
template <std::size_t C, typename Phase1, typename Pair>
int buildEnergy(const char* qualifiedName, const wchar_t* beginText, const wchar_t* endText,
                const wchar_t* phase1Name, const wchar_t* phase2Name, bool logPhase2, std::size_t g1Count,
                const std::vector<SurfaceSampleS>& samples, const std::vector<Point3>& centres, double weight,
                Eigen::MatrixXd& matrix, const SurfaceEnergyOptions& options, Phase1 phase1, Pair pair) {
    Trace trace(qualifiedName);
    trace.info(L"--- begin %S ---", qualifiedName);
    const auto finish = [&](int status) {
        trace.info(L"return status = %d", status);
        trace.info(L"--- end %S ---", qualifiedName);
        return status;
    };
    const std::size_t n = centres.size();
    const std::size_t K = samples.size();
    const std::size_t blocks = g1Count == 0 ? 1 : 3;
    if (static_cast<std::size_t>(matrix.rows()) < blocks * n || static_cast<std::size_t>(matrix.cols()) < blocks * n)
        return finish(-3);
    if (n == 0 || K == 0) return finish(0);

    const auto start = std::chrono::steady_clock::now();
    trace.info(beginText);
    std::vector<double> coef;
    try {
        coef.resize(n * K * C);
    } catch (const std::bad_alloc&) {
        return finish(-99);
    }
    const auto fillCentres = [&](std::size_t first, std::size_t end) {
        for (std::size_t r = first; r < end; ++r)
            for (std::size_t k = 0; k < K; ++k) {
                const Point3 d = samples[k].S - centres[r];
                phase1(d, samples[k], &coef[(r * K + k) * C]);
            }
    };
    const auto fillRow = [&](std::size_t r) {
        const double* a = &coef[r * K * C];
        for (std::size_t s = r; s < n; ++s) {
            const double* b = &coef[s * K * C];
            double sum = 0.0;
            for (std::size_t k = 0; k < K; ++k) sum += pair(a + k * C, b + k * C);
            const double value = weight * sum;
            for (std::size_t blk = 0; blk < blocks; ++blk)
                matrix(static_cast<Eigen::Index>(blk * n + r), static_cast<Eigen::Index>(blk * n + s)) += value;
        }
    };

    if (n <= kSingleThreadCentres) {
        trace.info(L"%s started.", phase1Name);
        fillCentres(0, n);
        trace.info(L"%s finished.", phase1Name);
        trace.info(L"%s started.", phase2Name);
        for (std::size_t r = 0; r < n; ++r) fillRow(r);
        if (logPhase2) trace.info(L"%s finished.", phase2Name);
    } else {
        unsigned T = options.threadCount ? options.threadCount : Numerix::usableThreadCount();
        if (T == 0) T = 1;
        const std::size_t chunk = n / T;
        std::vector<std::pair<int, int>> ranges(T);
        for (unsigned w = 0; w < T; ++w)
            ranges[w] = {static_cast<int>(w * chunk), static_cast<int>(w + 1 == T ? n : (w + 1) * chunk)};
        if (!runWorkers(T, options, trace, phase1Name, &ranges, 0,
                        [&](unsigned w) { fillCentres(ranges[w].first, ranges[w].second); }))
            return finish(-99);
        const auto rows = [&](unsigned w) {
            for (std::size_t r = w; r < n; r += T) fillRow(r);
        };
        // The plate term's phase-2 workers are not logged.
        const Trace silent;
        const bool ok = runWorkers(T, options, logPhase2 ? trace : silent, phase2Name, nullptr, static_cast<int>(n), rows);
        if (!ok) return finish(-99);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    trace.info(endText, static_cast<int>(ms.count()));
    return finish(0);
}

} // namespace

int buildMatrix_Plate(std::size_t g1Count, const std::vector<SurfaceSampleS>& samples,
                      const std::vector<Point3>& centres, const RBFI& kernel, double weight, Eigen::MatrixXd& matrix,
                      const SurfaceEnergyOptions& options) {
    // Terms: D1(Suu), D1(Suv), D1(Svv), D2(Su,Su), D2(Su,Sv), D2(Sv,Sv).
    const auto phase1 = [&kernel](const Point3& d, const SurfaceSampleS& s, double* out) {
        out[0] = kernel.evalFirstDeriv(d, s.Suu);
        out[1] = kernel.evalFirstDeriv(d, s.Suv);
        out[2] = kernel.evalFirstDeriv(d, s.Svv);
        out[3] = kernel.evalSecondDeriv(d, s.Su, s.Su);
        out[4] = kernel.evalSecondDeriv(d, s.Su, s.Sv);
        out[5] = kernel.evalSecondDeriv(d, s.Sv, s.Sv);
    };
    const auto pair = [](const double* a, const double* b) {
        const double huuA = a[3] - a[0], huvA = a[4] - a[1], hvvA = a[5] - a[2];
        const double huuB = b[3] - b[0], huvB = b[4] - b[1], hvvB = b[5] - b[2];
        return huuA * huuB + 2.0 * huvA * huvB + hvvA * hvvB;
    };
    return buildEnergy<6>("Flexora::ApproxRBFDeformer::buildMatrix_Plate",
                          L"begin calculate plate energy coefficients. test",
                          L"end calculate plate energy coefficients. process time was %d.",
                          L"calculatePlateEnergyPhiCoefficients", L"calculatePlateEnergyCoefficients", false, g1Count,
                          samples, centres, weight, matrix, options, phase1, pair);
}

int buildMatrix_E3(std::size_t g1Count, const std::vector<SurfaceSampleS>& samples,
                   const std::vector<Point3>& centres, const RBFI& kernel, double weight, Eigen::MatrixXd& matrix,
                   const SurfaceEnergyOptions& options) {
    // Terms in the order uuu, vvv, uuv, uvv.
    const auto phase1 = [&kernel](const Point3& d, const SurfaceSampleS& s, double* out) {
        out[0] = 3.0 * kernel.evalSecondDeriv(d, s.Su, s.Suu) - kernel.evalFirstDeriv(d, s.Suuu) -
                 kernel.evalThirdDeriv(d, s.Su, s.Su, s.Su);
        out[1] = 3.0 * kernel.evalSecondDeriv(d, s.Sv, s.Svv) - kernel.evalFirstDeriv(d, s.Svvv) -
                 kernel.evalThirdDeriv(d, s.Sv, s.Sv, s.Sv);
        out[2] = kernel.evalSecondDeriv(d, s.Sv, s.Suu) + 2.0 * kernel.evalSecondDeriv(d, s.Su, s.Suv) -
                 kernel.evalFirstDeriv(d, s.Suuv) - kernel.evalThirdDeriv(d, s.Su, s.Su, s.Sv);
        out[3] = kernel.evalSecondDeriv(d, s.Su, s.Svv) + 2.0 * kernel.evalSecondDeriv(d, s.Sv, s.Suv) -
                 kernel.evalFirstDeriv(d, s.Suvv) - kernel.evalThirdDeriv(d, s.Su, s.Sv, s.Sv);
    };
    const auto pair = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + 3.0 * a[2] * b[2] + 3.0 * a[3] * b[3];
    };
    return buildEnergy<4>("Flexora::ApproxRBFDeformer::buildMatrix_E3",
                          L"begin calculate third derivertive energy coefficients. test",
                          L"end calculate third derivertive energy coefficients. process time was %d.",
                          L"calculateE3PhiCoefficients", L"calculateE3Coefficients", true, g1Count, samples, centres,
                          weight, matrix, options, phase1, pair);
}

} // namespace Flexora
