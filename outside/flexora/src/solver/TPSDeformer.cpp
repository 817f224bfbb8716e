#include <flexora/TPSDeformer.h>

#include <flexora/PHSScalarFieldFunctionT.h>
#include <flexora/TPSVolumeFunction.h>

#include "solver/SolverCommon.h"

#include <numerix/UsableThreads.h>

#include <Eigen/Dense>

#include <chrono>
#include <cmath>
#include <new>
#include <thread>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr const char* kSolveName = "Flexora::TPSDeformer::solve";
constexpr const char* kSolveG0Name = "Flexora::TPSDeformer::solveG0";
// From this many rows on the matrix is filled by several threads.
constexpr int kParallelRows = 1001;

// Thin-plate kernel r^2 ln r, from the squared distance.
double kernel(double q)
{
    return q < 1e-14 ? 0.0 : 0.5 * q * std::log(q);
}

using SolverCommon::elapsedMs;
using SolverCommon::enoughConstraints;
using SolverCommon::guardedSolve;
using SolverCommon::Trace;

// Fills row s of the system (and its mirror below the diagonal): kernel
// values to later points, the smoothing value on the diagonal and, with the
// polynomial, 1, x, y, z in the columns after the points.
void fillRow(Eigen::MatrixXd& a, const std::vector<Point3>& points, const std::vector<double>& smoothing,
             bool polynomial, int s)
{
    const int n = static_cast<int>(points.size());
    const Point3& ps = points[s];
    for (int i = s + 1; i < n; ++i) {
        const Point3& pi = points[i];
        const double d0 = ps[0] - pi[0], d1 = ps[1] - pi[1], d2 = ps[2] - pi[2];
        const double v = kernel(d0 * d0 + d1 * d1 + d2 * d2);
        a(s, i) = v;
        a(i, s) = v;
    }
    a(s, s) = smoothing[s];
    if (polynomial) {
        a(s, n) = a(n, s) = 1.0;
        for (int k = 0; k < 3; ++k) a(s, n + 1 + k) = a(n + 1 + k, s) = ps[k];
    }
}

void calculateG0Coefficients(Eigen::MatrixXd& a, const std::vector<Point3>& points,
                             const std::vector<double>& smoothing, bool polynomial, const Trace& trace)
{
    const int n = static_cast<int>(points.size());
    const int rows = static_cast<int>(a.rows());
    if (rows < kParallelRows) {
        trace.info(L"calculateG0Coefficients started.");
        for (int s = 0; s < n; ++s) fillRow(a, points, smoothing, polynomial, s);
        trace.info(L"calculateG0Coefficients finished.");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const int threadCount = static_cast<int>(std::max(1u, Numerix::usableThreadCount()));
    // Thread k fills rows k, k + T, ...: every entry above the diagonal and
    // its mirror belong to exactly one row, so the threads never share one.
    const auto work = [&](int k) {
        trace.info(L"calculateG0Coefficients thread %d started. assigned from %d", k, k);
        for (int s = k; s < n; s += threadCount) fillRow(a, points, smoothing, polynomial, s);
        trace.info(L"calculateG0Coefficients thread %d finished.", k);
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(threadCount));
    for (int k = 0; k < threadCount; ++k) {
        try {
            threads.emplace_back(work, k);
        } catch (...) {
            work(k); // no thread to be had: the caller fills this share
        }
    }
    for (auto& t : threads) t.join();
    trace.info(L"calculateG0Coefficients finished. process time was %d.", elapsedMs(start));
}

} // namespace

TPSDeformerI::~TPSDeformerI() = default;

TPSDeformerI* TPSDeformer::create()
{
    return new (std::nothrow) TPSDeformer();
}

TPSDeformer::~TPSDeformer() = default;

bool TPSDeformer::setMode(int mode)
{
    m_mode = mode;
    return true;
}

void TPSDeformer::setPolynomialEnabled(int enabled)
{
    m_polynomialEnabled = enabled;
}

int TPSDeformer::solve(const std::vector<Point3>& points, const std::vector<double>& values,
                       const std::vector<double>& smoothing, std::unique_ptr<Numerix::RealValuedFunctionI>& function)
{
    Trace trace(kSolveName);
    trace.info(L"begin build matrix.");
    int status = 0;
    const int n = static_cast<int>(points.size());
    if (n < 3) {
        trace.failure(L"too few constraints. number of constraint : %d.", n);
        status = -3;
    } else if (values.size() != points.size() || smoothing.size() != points.size()) {
        trace.failure(L"unmutch number of constraints.");
        status = -3;
    } else {
        try {
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
            calculateG0Coefficients(a, points, smoothing, false, trace);
            const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(values.data(), n);
            const Eigen::VectorXd x = a.householderQr().solve(b);
            std::vector<double> weights(x.data(), x.data() + n);
            function = std::make_unique<PHSScalarFieldFunctionT<double, 3>>(points, std::move(weights));
        } catch (const std::bad_alloc&) {
            status = -99;
        }
    }
    trace.info(L"return status = %d", status);
    return status;
}

int TPSDeformer::solve(const ConstraintStorageI& storage, const std::vector<double>& smoothing,
                       std::unique_ptr<VolumeFunctionI>& function)
{
    return guardedSolve(kSolveName, storage.getNumberOfG0Constraints() > 2, [&] {
        std::vector<std::int32_t> ids;
        storage.getG0ConstraintIds(ids);
        return solveG0(storage, ids, smoothing, function);
    });
}

int TPSDeformer::solveG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                         const std::vector<double>& smoothing, std::unique_ptr<VolumeFunctionI>& function)
{
    Trace trace(kSolveG0Name);
    trace.info(L"begin build matrix.");
    const int n = static_cast<int>(ids.size());
    if (!enoughConstraints(n, trace)) return -3;
    // One smoothing value per constraint; a shorter list would be read past its end.
    if (smoothing.size() != ids.size()) {
        trace.failure(L"unmutch number of constraints.");
        return -3;
    }

    const auto start = std::chrono::steady_clock::now();
    std::vector<Point3> sources(ids.size());
    for (int s = 0; s < n; ++s) sources[s] = *storage.referG0Source(ids[s], false);

    bool polynomial = false;
    if (m_polynomialEnabled != 0) {
        bool spread[3] = {false, false, false};
        for (const Point3& p : sources)
            for (int k = 0; k < 3; ++k)
                if (std::abs(p[k] - sources[0][k]) > 1e-6) spread[k] = true;
        polynomial = spread[0] && spread[1] && spread[2];
    }
    const int m = polynomial ? n + 4 : n;

    Eigen::MatrixXd a;
    Eigen::MatrixXd b;
    try {
        a = Eigen::MatrixXd::Zero(m, m);
        b = Eigen::MatrixXd::Zero(m, 3);
    } catch (const std::bad_alloc&) {
        trace.failure(L"memory allocation for cAMtx or cBVctr was failed. cAMtx required size = %d, cBVctr "
                      L"required size = %d",
                      m * m, m * 3);
        return -99;
    }

    calculateG0Coefficients(a, sources, smoothing, polynomial, trace);
    for (int s = 0; s < n; ++s) {
        const Point3& target = *storage.referG0Target(ids[s], false);
        for (int k = 0; k < 3; ++k) b(s, k) = m_mode > 0 ? target[k] - sources[s][k] : target[k];
    }
    trace.info(L"end calculate G0 coefficients. process time was %d.", elapsedMs(start));
    trace.info(L"end solve.");
    trace.info(L"end build matrix A.");
    trace.info(L"begin QR decomposition.");

    const auto qrStart = std::chrono::steady_clock::now();
    Eigen::MatrixXd x;
    if (!SolverCommon::qrSolve(
            a, b, x, [&] { trace.info(L"end QR decomposition process time was %d msec.", elapsedMs(qrStart)); }))
        return -99;

    try {
        auto result = std::make_unique<TPSVolumeFunction>(storage, polynomial, x.data(), static_cast<int>(x.rows()),
                                                          static_cast<int>(x.cols()), m_mode);
        function = std::move(result);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"return status = %d.", 0);
    return 0;
}

} // namespace Flexora
