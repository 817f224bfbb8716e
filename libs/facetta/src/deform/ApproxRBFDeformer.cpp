#include "ApproxRBFDeformer.h"

#include "ApproxRBFVolumeFunction.h"

#include <flexora/EFlexoraReturn.h>

#include <numerix/LoggerI.h>
#include <numerix/UsableThreads.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include <flexora/StopWatch.h>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;

namespace {

// Up to this many centres the position system is filled on the caller's thread.
constexpr int kSerialFillLimit = 100;

// The frame of one traced operation; lines only while tracing is on for it.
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

    LoggerI* logger() const { return m_on ? &m_logger : nullptr; }

    template <typename... Args>
    void info(const wchar_t* format, Args... args) const
    {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }
    template <typename... Args>
    void failure(const wchar_t* format, Args... args) const
    {
        if (m_on) m_logger.printLine(eLogLevelFailure, format, args...);
    }

private:
    LoggerI& m_logger;
    const char* m_name;
    bool m_on;
};

// Copies the upper triangle onto the lower one.
void mirrorUpper(Eigen::MatrixXd& m)
{
    for (Eigen::Index r = 1; r < m.rows(); ++r)
        for (Eigen::Index s = 0; s < r; ++s) m(r, s) = m(s, r);
}

} // namespace

ApproxRBFDeformerI::~ApproxRBFDeformerI() = default;

ApproxRBFDeformerI* ApproxRBFDeformer::create(const RBFI* kernel)
{
    return new (std::nothrow) ApproxRBFDeformer(kernel);
}

ApproxRBFDeformer::ApproxRBFDeformer(const RBFI* kernel) : m_kernel(kernel) {}

ApproxRBFDeformer::~ApproxRBFDeformer() = default;

bool ApproxRBFDeformer::setDeformMode(int mode)
{
    m_deformMode = mode;
    return true;
}

bool ApproxRBFDeformer::setPlateEnergyWeight(double weight)
{
    m_plateWeight = weight;
    return true;
}

bool ApproxRBFDeformer::setE3EnergyWeight(double weight)
{
    m_e3Weight = weight;
    return true;
}

bool ApproxRBFDeformer::setG1Weight(double weight)
{
    m_g1Weight = weight;
    return true;
}

int ApproxRBFDeformer::solve(int continuity, ConstraintStorageI* storage, const std::vector<SurfaceSampleS>& samples,
                             const std::vector<Point3>& centres, VolumeFunctionI** out, bool check)
{
    Trace trace("Flexora::ApproxRBFDeformer::solve");
    if (!m_kernel || !storage || !out || storage->getNumberOfConstraints() < 3 || centres.empty()) {
        trace.failure(L"argument error.");
        return eFlexoraArgumentError;
    }
    int status = 0;
    try {
        std::vector<std::int32_t> g1Ids, ids;
        if (continuity == 0) {
            storage->getG0ConstraintIds(ids);
        } else if (continuity == 1) {
            storage->getG1ConstraintIds(g1Ids);
            storage->getG0ConstraintIds(ids);
        }
        if (!g1Ids.empty()) {
            status = G1solve(*storage, g1Ids, ids, samples, centres, out);
            if (status != 0) trace.failure(L"G1solve() was failed. eStat = %d.", status);
        } else {
            status = G0solve(*storage, ids, samples, centres, out, check);
            if (status != 0) trace.failure(L"G0solve() was failed. eStat = %d.", status);
        }
    } catch (const std::bad_alloc&) {
        // Oversized or unallocatable systems; nothing was handed out.
        trace.failure(L"memory allocation was failed.");
        status = eFlexoraOutOfMemory;
    }
    trace.info(L"return status = %d", status);
    return status;
}

int ApproxRBFDeformer::G0solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                               const std::vector<SurfaceSampleS>& samples, const std::vector<Point3>& centres,
                               VolumeFunctionI** out, bool check) const
{
    Trace trace("Flexora::ApproxRBFDeformer::G0solve");
    const int count = static_cast<int>(ids.size());
    if (count < 3) {
        trace.failure(L"too few constraints. number of constraint was %d.", count);
        trace.info(L"return status = %d", static_cast<int>(eFlexoraArgumentError));
        return eFlexoraArgumentError;
    }
    trace.info(L"number of constraint was %d.", count);

    StopWatch step;
    step.start();
    trace.info(L"begin build matrix.");
    const auto n = static_cast<Eigen::Index>(centres.size());
    ApproxRBFSystem::elementCount(n, n);
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixXd b = Eigen::MatrixXd::Zero(n, 3);
    int status = buildMatrixG0(storage, ids, centres, a, b);
    if (status != 0) {
        trace.failure(L"buildMatrixG0() was failed. eStat = %d.", status);
        trace.info(L"return status = %d", status);
        return status;
    }
    if (!samples.empty() && m_plateWeight > 0.0) trace.info(L"begin calculate plate energy coefficients.");
    StopWatch energy;
    energy.start();
    status = addEnergyTerms({}, samples, centres, a);
    if (status != 0) {
        trace.info(L"return status = %d", status);
        return status;
    }
    if (!samples.empty() && m_plateWeight > 0.0)
        trace.info(L"end calculate plate energy coefficients. process time was %d.", static_cast<int>(energy.lap(0)));
    if (!samples.empty() && m_e3Weight > 0.0) trace.info(L"begin calculate E3 energy coefficients.");
    mirrorUpper(a);
    trace.info(L"end build matrix. process time was %d msec.", static_cast<int>(step.lap(0)));

    Eigen::MatrixXd w;
    try {
        trace.info(L"begin SVD.");
        const Eigen::FullPivHouseholderQR<Eigen::MatrixXd> qr(a);
        trace.info(L"end SVD. process time was %d msec.", static_cast<int>(step.lap(0)));
        trace.info(L"begin solve.");
        w = qr.solve(b);
        trace.info(L"end solve. process time was %d msec.", static_cast<int>(step.lap(0)));
    } catch (const std::bad_alloc&) {
        trace.failure(L"memory allocation for solving matrix was failed.");
        trace.info(L"return status = %d", static_cast<int>(eFlexoraOutOfMemory));
        return eFlexoraOutOfMemory;
    }

    if (check) {
        double constraintNorm = 0.0;
        for (std::int32_t id : ids) {
            Point3 p, q;
            if (!storage.getG0Constraint(id, p, q)) {
                trace.info(L"return status = %d", -50);
                return -50;
            }
            for (int k = 0; k < 3; ++k) constraintNorm += std::abs(q[k] - p[k]);
        }
        constraintNorm /= count;
        double solutionNorm = 0.0;
        for (Eigen::Index j = 0; j < n; ++j)
            for (int k = 0; k < 3; ++k) solutionNorm += std::abs(w(j, k));
        solutionNorm /= static_cast<double>(n);
        trace.info(L"constraint L1 norm:%.8f", constraintNorm);
        trace.info(L"solution L1 norm:%.8f", solutionNorm);
        if (solutionNorm > 100.0 * constraintNorm) status = eFlexoraOverfitting;
    }

    trace.info(L"begin create function.");
    VolumeFunctionI* function = nullptr;
    try {
        function = new ApproxRBFVolumeFunction(*m_kernel, centres, w.data(), w.rows(), m_deformMode);
    } catch (const std::bad_alloc&) {
        trace.failure(L"memory allocation for o_iDfmVolP was failed.");
        trace.info(L"return status = %d", static_cast<int>(eFlexoraOutOfMemory));
        return eFlexoraOutOfMemory;
    }
    *out = function;
    trace.info(L"end create function. process time was %d msec.", static_cast<int>(step.lap(0)));
    trace.info(L"return status = %d", status);
    return status;
}

int ApproxRBFDeformer::G1solve(const ConstraintStorageI& storage, const std::vector<std::int32_t>& g1Ids,
                               const std::vector<std::int32_t>& ids, const std::vector<SurfaceSampleS>& samples,
                               const std::vector<Point3>& centres, VolumeFunctionI** out) const
{
    Trace trace("Flexora::ApproxRBFDeformer::G1solve");
    StopWatch step;
    step.start();
    trace.info(L"begin build matrix.");
    const auto n = static_cast<Eigen::Index>(centres.size());
    const Eigen::Index size = static_cast<Eigen::Index>(ApproxRBFSystem::elementCount(3, n));
    ApproxRBFSystem::elementCount(size, size);
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(size, size);
    Eigen::VectorXd g = Eigen::VectorXd::Zero(size);

    int status = buildMatrixG0_2(storage, ids, centres, m, g);
    if (status != 0) {
        trace.failure(L"buildMatrixG0_2() was failed. eStat = %d.", status);
        trace.info(L"return status = %d", status);
        return status;
    }
    status = buildMatrixG1(storage, g1Ids, centres, m, g);
    if (status != 0) {
        trace.failure(L"buildMatrixG1() was failed. eStat = %d.", status);
        trace.info(L"return status = %d", status);
        return status;
    }
    status = addEnergyTerms(g1Ids, samples, centres, m);
    if (status != 0) {
        trace.info(L"return status = %d", status);
        return status;
    }
    mirrorUpper(m);
    trace.info(L"end Matrix build. process time was %d msec.", static_cast<int>(step.lap(0)));

    trace.info(L"begin QR.");
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(m);
    trace.info(L"end QR. process time was %d msec.", static_cast<int>(step.lap(0)));
    trace.info(L"begin solve.");
    const Eigen::VectorXd w = qr.solve(g);
    trace.info(L"end solve. process time was %d msec.", static_cast<int>(step.lap(0)));

    trace.info(L"begin create function.");
    VolumeFunctionI* function = nullptr;
    try {
        const std::vector<double> stacked(w.data(), w.data() + w.size());
        function = new ApproxRBFVolumeFunction(*m_kernel, centres, stacked, m_deformMode);
    } catch (const std::bad_alloc&) {
        trace.failure(L"memory allocation for o_iDfmVolP was failed.");
        trace.info(L"return status = %d", static_cast<int>(eFlexoraOutOfMemory));
        return eFlexoraOutOfMemory;
    }
    *out = function;
    trace.info(L"end create function. process time was %d msec.", static_cast<int>(step.lap(0)));
    trace.info(L"return status = %d", 0);
    return 0;
}

int ApproxRBFDeformer::buildMatrixG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                                     const std::vector<Point3>& centres, Eigen::MatrixXd& a, Eigen::MatrixXd& b) const
{
    Trace trace("Flexora::ApproxRBFDeformer::buildMatrixG0");
    StopWatch total;
    total.start();
    trace.info(L"begin calculate G0 coefficients. test");
    std::vector<Point3> sources, targets;
    sources.reserve(ids.size());
    targets.reserve(ids.size());
    for (std::int32_t id : ids) {
        sources.push_back(*storage.referG0Source(id, false));
        targets.push_back(*storage.referG0Target(id, false));
    }
    // A platform that reports no usable thread still has the caller's.
    const unsigned threads = centres.size() > static_cast<std::size_t>(kSerialFillLimit)
                                 ? std::max(1u, Numerix::usableThreadCount())
                                 : 0u;
    const int status = ApproxRBFSystem::fillG0System(*m_kernel, sources, targets, m_deformMode, centres, a, b,
                                                     threads, trace.logger(), m_start);
    if (status != 0) {
        // The system is incomplete: never solve it.
        trace.failure(L"a worker thread could not be started.");
        return status;
    }
    trace.info(L"end calculate G0 coefficients. process time was %d.", static_cast<int>(total.lap(0)));
    trace.info(L"return status = %d", 0);
    return 0;
}

int ApproxRBFDeformer::buildMatrixG0_2(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                                       const std::vector<Point3>& centres, Eigen::MatrixXd& m,
                                       Eigen::VectorXd& g) const
{
    Trace trace("Flexora::ApproxRBFDeformer::buildMatrixG0_2");
    const auto n = static_cast<Eigen::Index>(centres.size());
    std::vector<double> phi(static_cast<std::size_t>(n));
    for (std::int32_t id : ids) {
        const Point3& p = *storage.referG0Source(id, false);
        const Point3& q = *storage.referG0Target(id, false);
        for (Eigen::Index r = 0; r < n; ++r) phi[r] = m_kernel->evalValue(p - centres[r]);
        for (Eigen::Index r = 0; r < n; ++r) {
            for (Eigen::Index s = r; s < n; ++s) {
                const double v = phi[r] * phi[s];
                for (Eigen::Index k = 0; k < 3; ++k) m(k * n + r, k * n + s) += v;
            }
            for (Eigen::Index k = 0; k < 3; ++k)
                g[k * n + r] += phi[r] * (m_deformMode == 1 ? q[static_cast<int>(k)] - p[static_cast<int>(k)]
                                                            : q[static_cast<int>(k)]);
        }
    }
    return 0;
}

int ApproxRBFDeformer::buildMatrixG1(const ConstraintStorageI& storage, const std::vector<std::int32_t>& g1Ids,
                                     const std::vector<Point3>& centres, Eigen::MatrixXd& m, Eigen::VectorXd& g) const
{
    Trace trace("Flexora::ApproxRBFDeformer::buildMatrixG1");
    const auto n = static_cast<Eigen::Index>(centres.size());
    std::vector<double> du(static_cast<std::size_t>(n)), dv(static_cast<std::size_t>(n));
    for (std::int32_t id : g1Ids) {
        const G1SourceInfoS& source = *storage.referG1Source(id, false);
        const Point3& normal = storage.referG1Target(id, false)->normal;
        for (Eigen::Index r = 0; r < n; ++r) {
            const Point3 d = source.point - centres[r];
            du[r] = m_kernel->evalFirstDeriv(d, source.uVector);
            dv[r] = m_kernel->evalFirstDeriv(d, source.vVector);
        }
        // Normal equations of m . dF/du = 0 and m . dF/dv = 0: the upper
        // blocks (a <= b) in full, the diagonal blocks from the diagonal on.
        for (int ka = 0; ka < 3; ++ka)
            for (int kb = ka; kb < 3; ++kb) {
                const double factor = m_g1Weight * normal[ka] * normal[kb];
                for (Eigen::Index r = 0; r < n; ++r)
                    for (Eigen::Index s = ka == kb ? r : 0; s < n; ++s)
                        m(ka * n + r, kb * n + s) += factor * (du[r] * du[s] + dv[r] * dv[s]);
            }
        if (m_deformMode == 1) {
            const double mu = normal.dot(source.uVector), mv = normal.dot(source.vVector);
            for (int ka = 0; ka < 3; ++ka)
                for (Eigen::Index r = 0; r < n; ++r)
                    g[ka * n + r] += m_g1Weight * normal[ka] * (mu * du[r] + mv * dv[r]);
        }
    }
    return 0;
}

int ApproxRBFDeformer::addEnergyTerms(const std::vector<std::int32_t>& g1Ids,
                                      const std::vector<SurfaceSampleS>& samples,
                                      const std::vector<Point3>& centres, Eigen::MatrixXd& matrix) const
{
    if (samples.empty()) return 0;
    if (m_plateWeight > 0.0) {
        const int status = buildMatrix_Plate(g1Ids, samples, centres, matrix);
        if (status != 0) {
            GetLogger().printLine(eLogLevelFailure, L"buildMatrix_Plate() was failed. eStat = %d.", status);
            return status;
        }
    }
    if (m_e3Weight > 0.0) {
        const int status = buildMatrix_E3(g1Ids, samples, centres, matrix);
        if (status != 0) {
            GetLogger().printLine(eLogLevelFailure, L"buildMatrix_E3() was failed. eStat = %d.", status);
            return status;
        }
    }
    return 0;
}

int ApproxRBFDeformer::buildMatrix_Plate(const std::vector<std::int32_t>& g1Ids,
                                         const std::vector<SurfaceSampleS>& samples,
                                         const std::vector<Point3>& centres, Eigen::MatrixXd& matrix) const
{
    SurfaceEnergyOptions options;
    options.startThread = m_start;
    return Flexora::buildMatrix_Plate(g1Ids.size(), samples, centres, *m_kernel, m_plateWeight, matrix, options);
}

int ApproxRBFDeformer::buildMatrix_E3(const std::vector<std::int32_t>& g1Ids,
                                      const std::vector<SurfaceSampleS>& samples,
                                      const std::vector<Point3>& centres, Eigen::MatrixXd& matrix) const
{
    SurfaceEnergyOptions options;
    options.startThread = m_start;
    return Flexora::buildMatrix_E3(g1Ids.size(), samples, centres, *m_kernel, m_e3Weight, matrix, options);
}

} // namespace Flexora
