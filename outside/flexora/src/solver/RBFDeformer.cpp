#include <flexora/RBFDeformer.h>

#include <flexora/EFlexoraReturn.h>
#include <flexora/MonomialBasis.h>
#include <flexora/RBFVolumeFunction.h>

#include "RBFSystem.h"
#include "solver/SolverCommon.h"

#include <numerix/UsableThreads.h>

#include <Eigen/Dense>

#include <cmath>
#include <memory>
#include <new>

#include <flexora/StopWatch.h>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;

namespace {

// Up to this many constraints the point system is filled on the caller's thread.
constexpr int kSerialFillLimit = 100;

using SolverCommon::Trace;

// The G1 system: layout of rows and columns, the inputs read from the
// storage, and the builders of its upper triangle.
struct G1System {
    G1System(const RBFI& k, const MonomialBasis* monomials, int valueMode)
        : kernel(k), basis(monomials), mode(valueMode)
    {
    }

    const RBFI& kernel;
    const MonomialBasis* basis;
    int mode;
    std::vector<Point3> p, q;           // point constraints
    std::vector<G1SourceInfoS> source;  // tangent constraints
    std::vector<Point3> normal;
    int n = 0, m = 0, f = 0;
    Eigen::MatrixXd a;
    Eigen::VectorXd b;

    int u(int j) const { return 3 * n + j; }
    int v(int j) const { return 3 * n + m + j; }
    int poly(int k, int t) const { return 3 * n + 2 * m + k * f + t; }

    int buildG0()
    {
        Trace trace("Flexora::RBFDeformer::buildMatrixG0");
        for (int i = 0; i < n; ++i) {
            for (int l = i; l < n; ++l) {
                const double g = kernel.evalValue(p[i] - p[l]);
                for (int k = 0; k < 3; ++k) a(k * n + i, k * n + l) = g;
            }
            for (int k = 0; k < 3; ++k) b[k * n + i] = mode == 0 ? q[i][k] : mode == 1 ? q[i][k] - p[i][k] : 0.0;
        }
        return 0;
    }

    // Point rows against the u (or v) derivative columns.
    int buildPointDerivative(const char* name, bool useV)
    {
        Trace trace(name);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j) {
                const Point3& dir = useV ? source[j].vVector : source[j].uVector;
                const double d = kernel.evalFirstDeriv(p[i] - source[j].point, dir);
                for (int k = 0; k < 3; ++k) a(k * n + i, useV ? v(j) : u(j)) = d * normal[j][k];
            }
        return 0;
    }

    // Derivative rows against derivative columns; the diagonal blocks only
    // from the diagonal on.
    int buildDerivativeDerivative(const char* name, bool rowV, bool columnV)
    {
        Trace trace(name);
        const bool diagonal = rowV == columnV;
        for (int i = 0; i < m; ++i)
            for (int j = diagonal ? i : 0; j < m; ++j) {
                const Point3& di = rowV ? source[i].vVector : source[i].uVector;
                const Point3& dj = columnV ? source[j].vVector : source[j].uVector;
                const double d = kernel.evalSecondDeriv(source[i].point - source[j].point, di, dj);
                a(rowV ? v(i) : u(i), columnV ? v(j) : u(j)) = -normal[i].dot(normal[j]) * d;
            }
        return 0;
    }

    int buildG1()
    {
        Trace trace("Flexora::RBFDeformer::buildMatrixG1");
        int status = buildPointDerivative("Flexora::RBFDeformer::buildMatrixG1_M12", false);
        if (status == 0) status = buildPointDerivative("Flexora::RBFDeformer::buildMatrixG1_M13", true);
        if (status == 0) status = buildDerivativeDerivative("Flexora::RBFDeformer::buildMatrixG1_M22", false, false);
        if (status == 0) status = buildDerivativeDerivative("Flexora::RBFDeformer::buildMatrixG1_M23", false, true);
        if (status == 0) status = buildDerivativeDerivative("Flexora::RBFDeformer::buildMatrixG1_M33", true, true);
        if (status != 0) return status;
        if (mode == 1)
            for (int j = 0; j < m; ++j) {
                b[u(j)] = -source[j].uVector.dot(normal[j]);
                b[v(j)] = -source[j].vVector.dot(normal[j]);
            }
        return 0;
    }

    int buildP1()
    {
        Trace trace("Flexora::RBFDeformer::buildMatrix_P1_Pass1");
        for (int i = 0; i < n; ++i)
            for (int t = 0; t < f; ++t) {
                const double value = basis->evalValue(t, p[i]);
                for (int k = 0; k < 3; ++k) a(k * n + i, poly(k, t)) = value;
            }
        return 0;
    }

    int buildPDerivative(const char* name, bool useV)
    {
        Trace trace(name);
        for (int i = 0; i < m; ++i)
            for (int t = 0; t < f; ++t) {
                const double d =
                    basis->evalFirstDeriv(t, source[i].point, useV ? source[i].vVector : source[i].uVector);
                for (int k = 0; k < 3; ++k) a(useV ? v(i) : u(i), poly(k, t)) = d * normal[i][k];
            }
        return 0;
    }
};

// The overfitting check: 3 when the kernel coefficients exceed ten times
// the constraint norm, -50 when a constraint cannot be read, else 0.
template <typename Coefficient>
int checkOverfitting(const ConstraintStorageI& storage, int n, const Coefficient& coefficient, const Trace& trace)
{
    double constraint = 0.0, solution = 0.0;
    if (!SolverCommon::overfittingNorms(storage, n, coefficient, trace, constraint, solution)) {
        trace.failure(L"a constraint could not be read.");
        return -50;
    }
    return solution > 10.0 * constraint ? eFlexoraOverfitting : eFlexoraOk;
}

} // namespace

RBFDeformerI::~RBFDeformerI() = default;

RBFDeformerI* RBFDeformer::create(const RBFI* kernel)
{
    return new (std::nothrow) RBFDeformer(kernel);
}

RBFDeformer::RBFDeformer(const RBFI* kernel) : m_kernel(kernel) {}

RBFDeformer::~RBFDeformer() = default;

bool RBFDeformer::setMode(int mode)
{
    m_mode = mode;
    return true;
}

bool RBFDeformer::setPolynomialOrder(unsigned k)
{
    if (k > 3) return false;
    m_polynomialOrder = static_cast<int>(k);
    return true;
}

int RBFDeformer::solve(int continuity, ConstraintStorageI* storage, VolumeFunctionI** out, bool check)
{
    if (continuity != 0 && continuity != 1) return -1;
    // Without a kernel, storage or output there is nothing to solve.
    if (!m_kernel || !storage || !out) {
        GetLogger().printLine(eLogLevelFailure, L"argument error.");
        return eFlexoraArgumentError;
    }
    try {
        std::vector<std::int32_t> g1Ids, ids;
        if (continuity == 1) storage->getG1ConstraintIds(g1Ids);
        storage->getG0ConstraintIds(ids);
        return continuity == 0 ? G0solve(*storage, ids, out, check) : G1solve(*storage, g1Ids, ids, out, check);
    } catch (const std::bad_alloc&) {
        return eFlexoraOutOfMemory;
    }
}

int RBFDeformer::G0solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                         VolumeFunctionI** out, bool check)
{
    Trace trace("Flexora::RBFDeformer::G0solve");
    trace.info(L"begin build matrix.");
    StopWatch total;
    total.start();
    *out = nullptr;
    const int n = static_cast<int>(ids.size());
    if (n < 3) return eFlexoraArgumentError;

    Eigen::MatrixXd a, b;
    std::vector<Point3> sources, targets;
    try {
        a = Eigen::MatrixXd::Zero(n, n);
        b = Eigen::MatrixXd::Zero(n, 3);
        sources.reserve(ids.size());
        targets.reserve(ids.size());
    } catch (const std::bad_alloc&) {
        GetLogger().printLine(eLogLevelFailure,
                              L"memory allocation for cAMtx or cBVctr was failed. cAMtx required size = %d, cBVctr "
                              L"required size = %d",
                              n * n, 3 * n);
        return eFlexoraOutOfMemory;
    }
    for (std::int32_t id : ids) {
        sources.push_back(*storage.referG0Source(id, false));
        targets.push_back(*storage.referG0Target(id, false));
    }

    int status = 0;
    if (n <= kSerialFillLimit) {
        trace.info(L"calculateG0Coefficients started.");
        status = RBFSystem::fillPointSystem(*m_kernel, sources, targets, m_mode, a, b, 0, trace.logger());
        trace.info(L"calculateG0Coefficients finished.");
    } else {
        StopWatch fill;
        fill.start();
        // A platform that reports no usable thread still has the caller's.
        const unsigned threads = std::max(1u, Numerix::usableThreadCount());
        status = RBFSystem::fillPointSystem(*m_kernel, sources, targets, m_mode, a, b, threads,
                                            trace.logger());
        trace.info(L"calculateG0Coefficients finished. process time was %d.", static_cast<int>(fill.lap(0)));
    }
    if (status != 0) {
        GetLogger().printLine(eLogLevelError, L"a worker thread of calculateG0Coefficients could not be started.");
        return status;
    }
    trace.info(L"end calculate G0 coefficients. process time was %d.", static_cast<int>(total.lap(0)));
    trace.info(L"end build matrix A.");
    trace.info(L"begin SVD.");

    Eigen::MatrixXd x;
    try {
        const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
        trace.info(L"end SVD. process time was %d msec.", static_cast<int>(total.lap(0)));
        trace.info(L"begin solve.");
        x = svd.solve(b);
    } catch (const std::bad_alloc&) {
        return eFlexoraOutOfMemory;
    }
    trace.info(L"end solve.");

    if (check) {
        status = checkOverfitting(storage, n, [&x](int i, int k) { return x(i, k); }, trace);
        if (status < 0) return status;
    }
    try {
        *out = new RBFVolumeFunction(*m_kernel, storage, x.data(), n, m_mode);
    } catch (const std::bad_alloc&) {
        return eFlexoraOutOfMemory;
    }
    return status;
}

int RBFDeformer::G1solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& g1Ids,
                         const std::vector<std::int32_t>& ids, VolumeFunctionI** out, bool check)
{
    Trace trace("Flexora::RBFDeformer::G1solve");
    trace.info(L"begin construct matrix.");
    StopWatch total, step;
    total.start();
    step.start();

    std::unique_ptr<MonomialBasis> basis;
    if (m_polynomialOrder >= 1) basis = std::make_unique<MonomialBasis>(m_polynomialOrder);

    G1System system(*m_kernel, basis.get(), m_mode);
    system.n = static_cast<int>(ids.size());
    system.m = static_cast<int>(g1Ids.size());
    system.f = basis ? basis->getMonomialCount() : 0;
    const int n = system.n, m = system.m;
    const int size = 3 * n + 2 * m + 3 * system.f;
    {
        Trace pass("Flexora::RBFDeformer::buildMatrixPass1");
        try {
            system.a = Eigen::MatrixXd::Zero(size, size);
            system.b = Eigen::VectorXd::Zero(size);
        } catch (const std::bad_alloc&) {
            GetLogger().printLine(eLogLevelFailure,
                                  L"memory allocation for cAMtx or cBVctr was failed. cAMtx required size = %d, "
                                  L"cBVctr required size = %d",
                                  size * size, size);
            return eFlexoraOutOfMemory;
        }
        if (n < 3) return eFlexoraArgumentError;
        for (std::int32_t id : ids) {
            system.p.push_back(*storage.referG0Source(id, false));
            system.q.push_back(*storage.referG0Target(id, false));
        }
        for (std::int32_t id : g1Ids) {
            system.source.push_back(*storage.referG1Source(id, false));
            system.normal.push_back(storage.referG1Target(id, false)->normal);
        }
        int status = system.buildG0();
        if (status == 0 && m >= 1) status = system.buildG1();
        if (status == 0 && basis) {
            status = system.buildP1();
            if (status == 0) status = system.buildPDerivative("Flexora::RBFDeformer::buildMatrix_P2_Pass1", false);
            if (status == 0) status = system.buildPDerivative("Flexora::RBFDeformer::buildMatrix_P3_Pass1", true);
        }
        if (status != 0) return status;
        for (int i = 0; i < size; ++i)
            for (int l = 0; l < i; ++l) system.a(i, l) = system.a(l, i);
    }
    trace.info(L"end construct matrix. process time was %d.", static_cast<int>(step.lap(0)));
    trace.info(L"begin solve.");

    Eigen::VectorXd x;
    try {
        const Eigen::FullPivLU<Eigen::MatrixXd> lu(system.a);
        trace.info(L"end LU decomposition. process time was %d.", static_cast<int>(step.lap(0)));
        trace.info(L"begin solve.");
        x = lu.solve(system.b);
    } catch (const std::bad_alloc&) {
        return eFlexoraOutOfMemory;
    }
    trace.info(L"end solve. process time was %d.", static_cast<int>(step.lap(0)));

    int status = 0;
    if (check) {
        status = checkOverfitting(storage, n, [&x, n](int i, int k) { return x[k * n + i]; }, trace);
        if (status < 0) return status;
    }
    try {
        // The function owns the basis from here on, also when it fails.
        *out = new RBFVolumeFunction(*m_kernel, basis.release(), storage, x.data(), size, m_mode);
    } catch (const std::bad_alloc&) {
        return eFlexoraOutOfMemory;
    }
    trace.info(L"total process time was %d.", static_cast<int>(total.lap(0)));
    return status;
}

} // namespace Flexora
