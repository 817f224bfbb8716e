#include <flexora/THSDeformer.h>

#include <flexora/PHSSurfaceFunction.h>
#include <flexora/StopWatch.h>
#include <flexora/THSVolumeFunction.h>

#include "solver/THSSystem.h"
#include "solver/SolverCommon.h"

#include <Eigen/Dense>

#include <cmath>
#include <new>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using THSSystem::fillRows;
using THSSystem::hardwareThreads;

namespace {

constexpr const char* kSolveName = "Flexora::THSDeformer::solve";
constexpr const char* kSolveG0Name = "Flexora::THSDeformer::solveG0";
constexpr const char* kSolveG1Name = "Flexora::THSDeformer::solveG1";
constexpr const char* kKansaName = "Flexora::THSDeformer::solveGN_Kansa";
// From this many constraints on the least-squares rows are shared out.
constexpr int kParallelValueRows = 1001;

using SolverCommon::enoughConstraints;
using SolverCommon::guardedSolve;
using SolverCommon::qrSolve;
using SolverCommon::Trace;

int ms(std::int64_t value)
{
    return static_cast<int>(value);
}

// Allocates zero matrices; false with the allocation message when memory
// runs out.
bool allocate(Eigen::MatrixXd& a, Eigen::Index rows, Eigen::Index cols, Eigen::MatrixXd& b, Eigen::Index bCols,
              const Trace& trace)
{
    try {
        a = Eigen::MatrixXd::Zero(rows, cols);
        b = Eigen::MatrixXd::Zero(rows, bCols);
        return true;
    } catch (const std::bad_alloc&) {
        a = Eigen::MatrixXd();
        b = Eigen::MatrixXd();
        trace.failure(L"memory allocation for cAMtx or cBVctr was failed. cAMtx required size = %lld, cBVctr "
                      L"required size = %lld",
                      static_cast<long long>(rows) * cols, static_cast<long long>(rows) * bCols);
        return false;
    }
}

// Monomials 1, u, v, uv, u^2, v^2 and their first and second derivatives
// along d.
void planeMonomials(const double* p, double m[6])
{
    m[0] = 1.0;
    m[1] = p[0];
    m[2] = p[1];
    m[3] = p[0] * p[1];
    m[4] = p[0] * p[0];
    m[5] = p[1] * p[1];
}

void planeMonomialDerivatives(const double* p, const double* d, double m[6])
{
    m[0] = 0.0;
    m[1] = d[0];
    m[2] = d[1];
    m[3] = p[0] * d[1] + p[1] * d[0];
    m[4] = 2.0 * p[0] * d[0];
    m[5] = 2.0 * p[1] * d[1];
}

void planeMonomialSecondDerivatives(const double* d, double m[6])
{
    m[0] = m[1] = m[2] = 0.0;
    m[3] = 2.0 * d[0] * d[1];
    m[4] = 2.0 * d[0] * d[0];
    m[5] = 2.0 * d[1] * d[1];
}

int planeTermCount(int degree)
{
    switch (degree) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 6;
    default: return 0;
    }
}

// Whether every id of the list indexes the smoothing list.
bool coversIds(const std::vector<double>& smoothing, const std::vector<std::int32_t>& ids)
{
    for (std::int32_t id : ids)
        if (id < 0 || static_cast<std::size_t>(id) >= smoothing.size()) return false;
    return true;
}

} // namespace

THSDeformerI::~THSDeformerI() = default;

std::unique_ptr<THSDeformerI> THSDeformer::create()
{
    return std::unique_ptr<THSDeformerI>(new (std::nothrow) THSDeformer());
}

THSDeformerI* THSDeformer::createRaw()
{
    return new (std::nothrow) THSDeformer();
}

THSDeformer::~THSDeformer() = default;

bool THSDeformer::setBuilderSetting(int setting)
{
    m_builderSetting = setting;
    return true;
}

int THSDeformer::setPolynomialEnabled(bool on)
{
    m_polynomialDegree = on ? 2 : -1;
    return m_polynomialDegree;
}

bool THSDeformer::setMode(int mode)
{
    m_mode = mode;
    return true;
}

// ---------------------------------------------------------------------------
// Entries

int THSDeformer::solve(const ConstraintStorageI& storage, std::unique_ptr<VolumeFunctionI>& function,
                       const std::vector<double>* smoothing)
{
    return guardedSolve(kSolveName, storage.getNumberOfG0Constraints() > 2, [&] {
        std::vector<std::int32_t> ids, derivativeIds;
        storage.getG0ConstraintIds(ids);
        storage.getG1ConstraintIds(derivativeIds);
        return derivativeIds.empty() ? solveG0(storage, ids, smoothing, function)
                                     : solveG1(storage, ids, derivativeIds, smoothing, function);
    });
}

int THSDeformer::solve(const ConstraintStorageI& storage, const std::vector<Point3>& centres,
                       std::unique_ptr<VolumeFunctionI>& function, double smoothing)
{
    return guardedSolve(kSolveName, storage.getNumberOfG0Constraints() > 2, [&] {
        std::vector<std::int32_t> ids;
        storage.getG0ConstraintIds(ids);
        return solveLeastSquares(storage, ids, centres, smoothing, function);
    });
}

int THSDeformer::solve(const SurfaceDerivativeConstraintStorageI& storage,
                       std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function, double smoothing)
{
    return guardedSolve(kSolveName, storage.countConstraints(0) > 2, [&] {
        std::vector<int> ids;
        storage.getConstraintIds(0, ids);
        return solveSurface(storage, ids, smoothing, function);
    });
}

int THSDeformer::solve(const SurfaceDerivativeConstraintStorageI& storage, const std::vector<Point2>& centres,
                       std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function, int /*unused*/)
{
    return guardedSolve(kSolveName, storage.countConstraints(0) > 2, [&] {
        std::vector<int> ids;
        storage.getConstraintIds(0, ids);
        return solveGN_Kansa(storage, ids, centres, function);
    });
}

// ---------------------------------------------------------------------------
// Interpolation of points

int THSDeformer::solveG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                         const std::vector<double>* smoothing, std::unique_ptr<VolumeFunctionI>& function)
{
    Trace trace(kSolveG0Name);
    StopWatch watch;
    const int total = watch.start();
    function.reset();
    trace.info(L"begin build matrix.");
    const int n = static_cast<int>(ids.size());
    if (!enoughConstraints(n, trace)) return -3;
    if (smoothing && !coversIds(*smoothing, ids)) {
        trace.failure(L"unmutch number of constraints.");
        return -3;
    }

    std::vector<Point3> sources(ids.size());
    std::vector<double> diagonal;
    for (int s = 0; s < n; ++s) sources[s] = *storage.referG0Source(ids[s], false);
    if (smoothing) {
        diagonal.resize(ids.size());
        for (int s = 0; s < n; ++s) diagonal[s] = (*smoothing)[static_cast<std::size_t>(ids[s])];
    }

    const int degree = m_polynomialDegree;
    const int terms = THSSystem::polynomialTermCount(degree);
    // An axis on which all sources agree exactly: the monomials holding it
    // would repeat others, so their coefficients are pinned to zero.
    bool degenerate[3] = {false, false, false};
    if (terms > 0)
        for (int k = 0; k < 3; ++k) {
            degenerate[k] = true;
            for (const Point3& p : sources)
                if (p[k] != sources[0][k]) degenerate[k] = false;
        }
    const int m = n + terms;

    Eigen::MatrixXd a, b;
    if (!allocate(a, m, m, b, 3, trace)) return -99;
    if (!THSSystem::assembleG0(a, sources, diagonal, degree, degenerate, hardwareThreads(), trace.on())) return -99;
    for (int s = 0; s < n; ++s) {
        const Point3& target = *storage.referG0Target(ids[s], false);
        for (int k = 0; k < 3; ++k) b(s, k) = m_mode == 1 ? target[k] - sources[s][k] : target[k];
    }
    trace.info(L"end calculate G0 coefficients. process time was %d.", ms(watch.elapsed(total)));
    trace.info(L"end solve.");
    trace.info(L"end build matrix A.");
    trace.info(L"begin QR decomposition.");

    const int qrSlot = watch.start();
    Eigen::MatrixXd x;
    const auto decomposed = [&] {
        trace.info(L"end QR decomposition process time was %d msec.", ms(watch.elapsed(qrSlot)));
    };
    if (!qrSolve(a, b, x, decomposed)) return -99;
    try {
        function = std::make_unique<THSVolumeFunction>(storage, degree, x.data(), static_cast<int>(x.rows()),
                                                       static_cast<int>(x.cols()), m_mode, m_builderSetting);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"return status = %d.", 0);
    return 0;
}

// ---------------------------------------------------------------------------
// Interpolation of points and tangent planes

int THSDeformer::solveG1(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                         const std::vector<std::int32_t>& derivativeIds, const std::vector<double>* smoothing,
                         std::unique_ptr<VolumeFunctionI>& function)
{
    Trace trace(kSolveG1Name);
    StopWatch watch;
    const int total = watch.start();
    const int phase = watch.start();
    trace.info(L"begin construct matrix.");
    const int n = static_cast<int>(ids.size());
    const int nd = static_cast<int>(derivativeIds.size());
    if (!enoughConstraints(n, trace)) return -3;
    if (smoothing && !coversIds(*smoothing, ids)) {
        trace.failure(L"unmutch number of constraints.");
        return -3;
    }

    std::vector<Point3> sources(ids.size());
    std::vector<THSSystem::TangentRecord> tangents(derivativeIds.size());
    for (int s = 0; s < n; ++s) sources[s] = *storage.referG0Source(ids[s], false);
    for (int j = 0; j < nd; ++j) {
        const G1SourceInfoS& src = *storage.referG1Source(derivativeIds[j], false);
        const G1TargetInfoS& tgt = *storage.referG1Target(derivativeIds[j], false);
        tangents[j] = THSSystem::TangentRecord{src.point, src.uVector, src.vVector, tgt.normal};
    }
    std::vector<double> valueDiagonal, tangentDiagonal;
    if (smoothing) {
        valueDiagonal.resize(ids.size());
        tangentDiagonal.resize(derivativeIds.size());
        for (int s = 0; s < n; ++s) valueDiagonal[s] = (*smoothing)[static_cast<std::size_t>(ids[s])];
        for (int j = 0; j < nd; ++j)
            tangentDiagonal[j] = 100.0 * (*smoothing)[static_cast<std::size_t>(derivativeIds[j])];
    }

    // The ten trailing polynomial unknowns of the stacked layout have empty
    // rows and columns; a QR without pivoting would divide by their zero
    // pivots. They are left out of the system and set to zero afterwards.
    const int unknowns = 3 * n + 2 * nd;
    const int stacked = unknowns + 10;
    Eigen::MatrixXd a, b;
    if (!allocate(a, unknowns, unknowns, b, 1, trace)) return -99;
    if (!THSSystem::assembleG1(a, sources, tangents, valueDiagonal, tangentDiagonal, hardwareThreads(), trace.on()))
        return -99;
    for (int s = 0; s < n; ++s) {
        const Point3& target = *storage.referG0Target(ids[s], false);
        for (int k = 0; k < 3; ++k) b(k * n + s, 0) = m_mode == 1 ? target[k] - sources[s][k] : target[k];
    }
    if (m_mode == 1)
        for (int j = 0; j < nd; ++j) {
            const THSSystem::TangentRecord& t = tangents[j];
            b(3 * n + j, 0) = -t.u.dot(t.m);
            b(3 * n + nd + j, 0) = -t.v.dot(t.m);
        }
    trace.info(L"end construct matrix. process time was %d.", ms(watch.lap(phase)));

    Eigen::VectorXd x;
    try {
        x = Eigen::VectorXd::Zero(stacked);
        const Eigen::HouseholderQR<Eigen::MatrixXd> qr(a);
        trace.info(L"end QR decomposition. process time was %d.", ms(watch.lap(phase)));
        x.head(unknowns) = qr.solve(b);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    try {
        function = std::make_unique<THSVolumeFunction>(storage, 0, x.data(), stacked, 1, m_mode, m_builderSetting);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"total process time was %d.", ms(watch.elapsed(total)));
    return 0;
}

// ---------------------------------------------------------------------------
// Least squares over given centres

int THSDeformer::solveLeastSquares(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                                   const std::vector<Point3>& centres, double smoothing,
                                   std::unique_ptr<VolumeFunctionI>& function)
{
    Trace trace(kSolveG0Name);
    StopWatch watch;
    const int total = watch.start();
    const int phase = watch.start();
    trace.info(L"begin build matrix.");
    const int n = static_cast<int>(ids.size());
    if (!enoughConstraints(n, trace)) return -3;
    if (centres.empty()) {
        trace.failure(L"argument error.");
        return -3;
    }
    const int mc = static_cast<int>(centres.size());
    const int degree = m_polynomialDegree;
    const int terms = THSSystem::polynomialTermCount(degree);

    Eigen::MatrixXd a, b;
    if (!allocate(a, n, mc + terms, b, 3, trace)) return -99;
    std::vector<Point3> sources(ids.size());
    for (int s = 0; s < n; ++s) sources[s] = *storage.referG0Source(ids[s], false);
    const auto row = [&](int s) {
        const Point3& p = sources[s];
        for (int i = 0; i < mc; ++i) {
            const Point3 e = p - centres[i];
            const double r2 = e.dot(e);
            a(s, i) = r2 < 1e-14 ? 0.0 : r2 * std::sqrt(r2);
        }
        double m[10];
        THSSystem::monomials(p.data(), m);
        for (int t = 0; t < terms; ++t) a(s, mc + t) = m[t];
    };
    if (!fillRows(n, n >= kParallelValueRows ? hardwareThreads() : 1, false, "calculateG0Coefficients", trace.on(),
                  row))
        return -99;
    for (int s = 0; s < n; ++s) {
        const Point3& target = *storage.referG0Target(ids[s], false);
        for (int k = 0; k < 3; ++k) b(s, k) = m_mode == 1 ? target[k] - sources[s][k] : target[k];
    }
    trace.info(L"end calculate G0 coefficients. process time was %d.", ms(watch.lap(phase)));
    trace.info(L"begin QR decomposition.");

    Eigen::MatrixXd x;
    try {
        Eigen::MatrixXd normal = a.transpose() * a;
        normal.diagonal().array() += smoothing;
        const Eigen::MatrixXd rhs = a.transpose() * b;
        const Eigen::HouseholderQR<Eigen::MatrixXd> qr(normal);
        trace.info(L"end QR decomposition process time was %d msec.", ms(watch.lap(phase)));
        x = qr.solve(rhs);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    try {
        function = std::make_unique<THSVolumeFunction>(centres, degree, x.data(), static_cast<int>(x.rows()),
                                                       static_cast<int>(x.cols()), m_mode, m_builderSetting);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"total process time was %d.", ms(watch.elapsed(total)));
    return 0;
}

// ---------------------------------------------------------------------------
// Surface over the parameter plane

int THSDeformer::solveSurface(const SurfaceDerivativeConstraintStorageI& storage, const std::vector<int>& ids,
                              double smoothing, std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function)
{
    Trace trace(kSolveG0Name);
    StopWatch watch;
    const int total = watch.start();
    const int phase = watch.start();
    trace.info(L"begin construct matrix.");
    const int n = static_cast<int>(ids.size());
    if (!enoughConstraints(n, trace)) return -3;
    std::vector<Point2> parameters(ids.size());
    Eigen::MatrixXd a, b;
    if (!allocate(a, n + 3, n + 3, b, 3, trace)) return -99;
    for (int s = 0; s < n; ++s) {
        int order = 0;
        double direction[2];
        Point3 values[3];
        storage.getConstraint(ids[s], &order, parameters[s].data(), direction, values);
        for (int k = 0; k < 3; ++k) b(s, k) = values[0][k];
    }
    const auto row = [&](int s) {
        const Point2& q = parameters[s];
        for (int i = s + 1; i < n; ++i) {
            const Point2 e = q - parameters[i];
            const double r2 = e.dot(e);
            a(s, i) = a(i, s) = r2 < 1e-14 ? 0.0 : r2 * std::sqrt(r2);
        }
        a(s, s) = smoothing;
        a(s, n) = a(n, s) = 1.0;
        a(s, n + 1) = a(n + 1, s) = q[0];
        a(s, n + 2) = a(n + 2, s) = q[1];
    };
    const int threads = hardwareThreads();
    if (!fillRows(n, n > 100 && threads > 1 ? threads : 1, true, "calculateG1Coefficients_G0Part_ConstraintPaket",
                  trace.on(), row))
        return -99;
    trace.info(L"end construct matrix. process time was %d.", ms(watch.lap(phase)));

    Eigen::MatrixXd x;
    const auto decomposed = [&] { trace.info(L"end QR decomposition. process time was %d.", ms(watch.lap(phase))); };
    if (!qrSolve(a, b, x, decomposed)) return -99;
    try {
        function = std::make_unique<PHSSurfaceFunction>(storage, static_cast<int>(x.rows()),
                                                        static_cast<int>(x.cols()), x.data());
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"total process time was %d.", ms(watch.elapsed(total)));
    return 0;
}

// ---------------------------------------------------------------------------
// Collocation over given centres of the parameter plane

int THSDeformer::solveGN_Kansa(const SurfaceDerivativeConstraintStorageI& storage, const std::vector<int>& ids,
                               const std::vector<Point2>& centres,
                               std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function)
{
    Trace trace(kKansaName);
    StopWatch watch;
    const int total = watch.start();
    const int phase = watch.start();
    trace.info(L"begin construct matrix.");
    const int n0 = static_cast<int>(ids.size());
    if (!enoughConstraints(n0, trace)) return -3;
    if (centres.empty()) {
        trace.failure(L"argument error.");
        return -3;
    }

    // Row of each constraint's first and second derivative, -1 for none.
    std::vector<int> order(ids.size(), 0), firstRow(ids.size(), -1), secondRow(ids.size(), -1);
    for (int s = 0; s < n0; ++s) storage.getConstraintOrder(ids[s], &order[s]);
    int n1 = 0, n2 = 0;
    for (int s = 0; s < n0; ++s)
        if (order[s] >= 1) ++n1;
    for (int s = 0, k1 = 0, k2 = 0; s < n0; ++s) {
        if (order[s] >= 1) firstRow[s] = n0 + k1++;
        if (order[s] >= 2) secondRow[s] = n0 + n1 + k2++;
        n2 = k2;
    }
    const int terms = planeTermCount(m_polynomialDegree);
    const int mc = static_cast<int>(centres.size());
    const int rows = n0 + n1 + n2 + terms;

    Eigen::MatrixXd a, b;
    if (!allocate(a, rows, mc + terms, b, 3, trace)) return -99;
    // Each constraint writes its own rows only.
    const auto fill = [&](int s) {
        int ord = 0;
        double p[2], d[2];
        Point3 values[3];
        storage.getConstraint(ids[s], &ord, p, d, values);
        double m[6];
        planeMonomials(p, m);
        for (int i = 0; i < mc; ++i) {
            const double e[2] = {p[0] - centres[i][0], p[1] - centres[i][1]};
            const double r2 = e[0] * e[0] + e[1] * e[1];
            if (r2 < 1e-14) continue;
            const double r = std::sqrt(r2);
            const double ed = e[0] * d[0] + e[1] * d[1];
            a(s, i) = r2 * r;
            if (firstRow[s] >= 0) a(firstRow[s], i) = 3.0 * r * ed;
            if (secondRow[s] >= 0) a(secondRow[s], i) = 3.0 / r * (r2 * (d[0] * d[0] + d[1] * d[1]) + ed * ed);
        }
        for (int t = 0; t < terms; ++t) a(s, mc + t) = m[t];
        for (int k = 0; k < 3; ++k) b(s, k) = values[0][k];
        if (firstRow[s] >= 0) {
            planeMonomialDerivatives(p, d, m);
            for (int t = 0; t < terms; ++t) a(firstRow[s], mc + t) = m[t];
            for (int k = 0; k < 3; ++k) b(firstRow[s], k) = values[1][k];
        }
        if (secondRow[s] >= 0) {
            planeMonomialSecondDerivatives(d, m);
            for (int t = 0; t < terms; ++t) a(secondRow[s], mc + t) = m[t];
            for (int k = 0; k < 3; ++k) b(secondRow[s], k) = values[2][k];
        }
    };
    const int threads = hardwareThreads();
    if (!fillRows(n0, n0 > 100 && threads > 1 ? threads : 1, true, "calculateG1Coefficients_G0Part_ConstraintPaket",
                  trace.on(), fill))
        return -99;
    for (int i = 0; i < mc; ++i) {
        double m[6];
        planeMonomials(centres[i].data(), m);
        for (int t = 0; t < terms; ++t) a(n0 + n1 + n2 + t, i) = m[t];
    }
    trace.info(L"end construct matrix. process time was %d.", ms(watch.lap(phase)));
    trace.snapout("AMtx", a);
    trace.snapout("BMtx", b);

    Eigen::MatrixXd x;
    const auto decomposed = [&] { trace.info(L"end QR decomposition. process time was %d.", ms(watch.lap(phase))); };
    if (!qrSolve(a, b, x, decomposed)) return -99;
    trace.snapout("cXVctr", x);
    try {
        function = std::make_unique<PHSSurfaceFunction>(m_polynomialDegree, centres, static_cast<int>(x.rows()),
                                                        static_cast<int>(x.cols()), x.data());
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"total process time was %d.", ms(watch.elapsed(total)));
    return 0;
}

} // namespace Flexora
