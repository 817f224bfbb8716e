#include "solver/THSSystem.h"

#include <numerix/LoggerI.h>
#include <numerix/UsableThreads.h>

#include <flexora/StopWatch.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace Flexora::THSSystem {

namespace {

std::atomic<int> g_threadStartLimit{-1};

// From this many constraints on the value matrix is filled by threads.
constexpr int kParallelValueRows = 1001;
// The derivative rows are dearer, so they are shared out earlier.
constexpr int kParallelDerivativeRows = 101;

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double cube(const double* p, const double* q)
{
    const double e[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    const double r2 = dot(e, e);
    return r2 < 1e-14 ? 0.0 : r2 * std::sqrt(r2);
}

// Whether monomial t (order of monomials()) contains the axis.
bool containsAxis(int t, int axis)
{
    static const bool table[10][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                      {false, false, true},  {true, true, false},  {true, false, true},
                                      {false, true, true},   {true, false, false}, {false, true, false},
                                      {false, false, true}};
    return table[t][axis];
}

} // namespace

void setThreadStartLimit(int limit)
{
    g_threadStartLimit = limit;
}

int hardwareThreads()
{
    return static_cast<int>(std::max(1u, Numerix::usableThreadCount()));
}

bool fillRows(int rows, int threads, bool striped, const char* label, bool tracing,
              const std::function<void(int)>& fill)
{
    LoggerI& logger = GetLogger();
    const std::wstring name(label, label + std::char_traits<char>::length(label));
    if (threads <= 1 || rows <= 1) {
        if (tracing) logger.printLine(eLogLevelInfo, L"%ls started.", name.c_str());
        for (int s = 0; s < rows; ++s) fill(s);
        if (tracing) logger.printLine(eLogLevelInfo, L"%ls finished.", name.c_str());
        return true;
    }
    StopWatch watch;
    const int slot = watch.start();
    const int count = std::min(threads, rows);
    const int block = rows / count;
    const auto work = [&](int k) {
        const int first = striped ? k : k * block;
        if (tracing) logger.printLine(eLogLevelInfo, L"%ls thread %d started. assigned from %d", name.c_str(), k, first);
        if (striped) {
            for (int s = k; s < rows; s += count) fill(s);
        } else {
            const int end = k == count - 1 ? rows : first + block;
            for (int s = first; s < end; ++s) fill(s);
        }
        if (tracing) logger.printLine(eLogLevelInfo, L"%ls thread %d finished.", name.c_str(), k);
    };
    std::vector<std::thread> workers;
    bool started = true;
    try {
        workers.reserve(static_cast<std::size_t>(count));
        const int limit = g_threadStartLimit.load();
        for (int k = 0; k < count; ++k) {
            if (limit >= 0 && k >= limit) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            workers.emplace_back(work, k);
        }
    } catch (...) {
        started = false;
    }
    for (auto& w : workers) w.join();
    if (!started) {
        logger.printLine(eLogLevelFailure, L"%ls: a worker thread could not be started.", name.c_str());
        return false;
    }
    if (tracing) logger.printLine(eLogLevelInfo, L"%ls finished. process time was %d.", name.c_str(),
                     static_cast<int>(watch.elapsed(slot)));
    return true;
}

void monomials(const double* x, double m[10])
{
    m[0] = 1.0;
    m[1] = x[0];
    m[2] = x[1];
    m[3] = x[2];
    m[4] = x[0] * x[1];
    m[5] = x[0] * x[2];
    m[6] = x[1] * x[2];
    m[7] = x[0] * x[0];
    m[8] = x[1] * x[1];
    m[9] = x[2] * x[2];
}

int polynomialTermCount(int degree)
{
    switch (degree) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 10;
    default: return 0;
    }
}

double mixedSecond(const double* e, const double* a, const double* b)
{
    const double r = std::sqrt(dot(e, e));
    const double first = r < 1e-14 ? 0.0 : 3.0 * dot(a, e) * dot(b, e) / r;
    return first + 3.0 * r * dot(a, b);
}

bool assembleG0(Eigen::MatrixXd& a, const std::vector<Point3>& sources, const std::vector<double>& diagonal,
                int degree, const bool degenerate[3], int threads, bool tracing)
{
    const int n = static_cast<int>(sources.size());
    const int terms = polynomialTermCount(degree);
    // Row s writes its upper part and the mirror below: every entry belongs
    // to one row only, so the workers never share one.
    const auto row = [&](int s) {
        const double* ps = sources[s].data();
        for (int i = s + 1; i < n; ++i) a(s, i) = a(i, s) = cube(ps, sources[i].data());
        a(s, s) = diagonal.empty() ? 0.0 : diagonal[s];
        double m[10];
        monomials(ps, m);
        for (int t = 0; t < terms; ++t) a(s, n + t) = a(n + t, s) = m[t];
    };
    if (!fillRows(n, n >= kParallelValueRows ? threads : 1, true, "calculateG0Coefficients", tracing, row)) return false;
    for (int t = 0; t < terms; ++t) {
        bool pinned = false;
        for (int axis = 0; axis < 3; ++axis)
            if (degenerate[axis] && containsAxis(t, axis)) pinned = true;
        a(n + t, n + t) = pinned ? 1.0 : 0.0;
    }
    return true;
}

bool assembleG1(Eigen::MatrixXd& a, const std::vector<Point3>& sources, const std::vector<TangentRecord>& tangents,
                const std::vector<double>& valueDiagonal, const std::vector<double>& tangentDiagonal, int threads,
                bool tracing)
{
    const int n = static_cast<int>(sources.size());
    const int nd = static_cast<int>(tangents.size());
    const int base = 3 * n;
    const char* label = "calculateG1Coefficients_G0Part_ConstraintPaket";

    // Value rows of constraint s: the upper part only, mirrored below later.
    const auto valueRow = [&](int s) {
        const double* ps = sources[s].data();
        for (int i = s; i < n; ++i) {
            const double v = cube(ps, sources[i].data());
            for (int k = 0; k < 3; ++k) a(k * n + s, k * n + i) = v;
        }
        for (int j = 0; j < nd; ++j) {
            const TangentRecord& t = tangents[j];
            const double e[3] = {ps[0] - t.c[0], ps[1] - t.c[1], ps[2] - t.c[2]};
            const double q = dot(e, e);
            double du = 0.0, dv = 0.0;
            if (q >= 1e-10) {
                // Derivative of the kernel with respect to its centre.
                const double g = -3.0 * std::sqrt(q);
                du = g * dot(e, t.u.data());
                dv = g * dot(e, t.v.data());
            }
            for (int k = 0; k < 3; ++k) {
                a(k * n + s, base + j) = du * t.m[k];
                a(k * n + s, base + nd + j) = dv * t.m[k];
            }
        }
    };
    // Tangent rows of derivative constraint r: deformed tangents u_r and v_r
    // perpendicular to the target normal.
    const auto tangentRow = [&](int r) {
        const TangentRecord& ta = tangents[r];
        for (int i = 0; i < nd; ++i) {
            const TangentRecord& ti = tangents[i];
            const double e[3] = {ta.c[0] - ti.c[0], ta.c[1] - ti.c[1], ta.c[2] - ti.c[2]};
            const double w = -dot(ta.m.data(), ti.m.data());
            if (i >= r) {
                a(base + r, base + i) = w * mixedSecond(e, ta.u.data(), ti.u.data());
                a(base + nd + r, base + nd + i) = w * mixedSecond(e, ta.v.data(), ti.v.data());
            }
            a(base + r, base + nd + i) = w * mixedSecond(e, ta.u.data(), ti.v.data());
        }
    };
    const bool share = threads > 1;
    if (!fillRows(n, share && n > 100 ? threads : 1, true, label, tracing, valueRow)) return false;
    if (!fillRows(nd, share && nd >= kParallelDerivativeRows ? threads : 1, true, label, tracing, tangentRow)) return false;

    const Eigen::Index size = a.rows();
    for (Eigen::Index c = 0; c < size; ++c)
        for (Eigen::Index r = c + 1; r < size; ++r) a(r, c) = a(c, r);
    if (!valueDiagonal.empty())
        for (int s = 0; s < n; ++s)
            for (int k = 0; k < 3; ++k) a(k * n + s, k * n + s) += valueDiagonal[s];
    if (!tangentDiagonal.empty())
        for (int j = 0; j < nd; ++j) {
            a(base + j, base + j) += tangentDiagonal[j];
            a(base + nd + j, base + nd + j) += tangentDiagonal[j];
        }
    return true;
}

} // namespace Flexora::THSSystem
