#include <flexora/RBFVolumeFunction.h>

#include <cmath>
#include <new>

namespace Flexora {

namespace {

bool allFinite(const std::vector<double>& values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

RBFI* cloneKernel(const RBFI& kernel)
{
    RBFI* copy = kernel.clone();
    if (!copy) throw std::bad_alloc();
    return copy;
}

} // namespace

RBFVolumeFunction::RBFVolumeFunction(const RBFI& kernel, const ConstraintStorageI& storage,
                                     const double* coefficients, int rows, int mode)
    : m_kernel(cloneKernel(kernel)), m_mode(mode)
{
    try {
        std::vector<std::int32_t> ids;
        storage.getG0ConstraintIds(ids);
        if (static_cast<int>(ids.size()) != rows || !coefficients) return;
        m_centres.reserve(ids.size());
        m_coefX.reserve(ids.size());
        m_coefY.reserve(ids.size());
        m_coefZ.reserve(ids.size());
        for (int i = 0; i < rows; ++i) {
            m_centres.push_back(*storage.referG0Source(ids[i], false));
            m_coefX.push_back(coefficients[i]);
            m_coefY.push_back(coefficients[rows + i]);
            m_coefZ.push_back(coefficients[2 * rows + i]);
        }
    } catch (...) {
        delete m_kernel;
        throw;
    }
}

RBFVolumeFunction::RBFVolumeFunction(const RBFI& kernel, MonomialBasis* basis, const ConstraintStorageI& storage,
                                     const double* solution, int size, int mode)
    : m_basis(basis), m_mode(mode)
{
    try {
        m_kernel = cloneKernel(kernel);
        const int n = storage.getNumberOfG0Constraints();
        const int m = storage.getNumberOfG1Constraints();
        const int f = m_basis ? m_basis->getMonomialCount() : 0;
        if (size != 3 * n + 2 * m + 3 * f || !solution) return;
        std::vector<std::int32_t> ids;
        storage.getG1ConstraintIds(ids);
        m_derivativeRecords.reserve(ids.size());
        for (int j = 0; j < m; ++j) {
            const G1SourceInfoS& source = *storage.referG1Source(ids[j], false);
            const G1TargetInfoS& target = *storage.referG1Target(ids[j], false);
            m_derivativeRecords.push_back({source.point, source.uVector, source.vVector, target.normal});
            m_derivativeCoefU.push_back(solution[3 * n + j]);
            m_derivativeCoefV.push_back(solution[3 * n + m + j]);
        }
        storage.getG0ConstraintIds(ids);
        m_centres.reserve(ids.size());
        for (int i = 0; i < n; ++i) {
            m_centres.push_back(*storage.referG0Source(ids[i], false));
            m_coefX.push_back(solution[i]);
            m_coefY.push_back(solution[n + i]);
            m_coefZ.push_back(solution[2 * n + i]);
        }
        const int b = 3 * n + 2 * m;
        for (int t = 0; t < f; ++t) {
            m_polyX.push_back(solution[b + t]);
            m_polyY.push_back(solution[b + f + t]);
            m_polyZ.push_back(solution[b + 2 * f + t]);
        }
    } catch (...) {
        delete m_kernel;
        delete m_basis;
        throw;
    }
}

RBFVolumeFunction::~RBFVolumeFunction()
{
    delete m_kernel;
    delete m_basis;
}

bool RBFVolumeFunction::evalPoint(const Point3& x, Point3& out) const
{
    Point3 r = m_mode == 1 ? x : Point3(0, 0, 0);
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double g = m_kernel->evalValue(x - m_centres[i]);
        r += Point3(m_coefX[i], m_coefY[i], m_coefZ[i]) * g;
    }
    for (std::size_t j = 0; j < m_derivativeRecords.size(); ++j) {
        const DerivativeRecord& d = m_derivativeRecords[j];
        const Point3 f = x - d.point;
        const double s = m_derivativeCoefU[j] * m_kernel->evalFirstDeriv(f, d.u) +
                         m_derivativeCoefV[j] * m_kernel->evalFirstDeriv(f, d.v);
        r += d.normal * s;
    }
    for (std::size_t t = 0; t < m_polyX.size(); ++t) {
        const double v = m_basis->evalValue(static_cast<int>(t), x);
        r += Point3(m_polyX[t], m_polyY[t], m_polyZ[t]) * v;
    }
    out = r;
    return true;
}

bool RBFVolumeFunction::evalPoint(const double x[3], double out[3]) const
{
    Point3 r;
    evalPoint(Point3(x[0], x[1], x[2]), r);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
    return true;
}

bool RBFVolumeFunction::evalDeriv1(const Point3& x, const Point3& d, Point3& out) const
{
    // Kernel derivatives are with respect to the centre: odd orders change sign.
    Point3 r = m_mode == 1 ? d : Point3(0, 0, 0);
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double g = m_kernel->evalFirstDeriv(x - m_centres[i], d);
        r -= Point3(m_coefX[i], m_coefY[i], m_coefZ[i]) * g;
    }
    for (std::size_t j = 0; j < m_derivativeRecords.size(); ++j) {
        const DerivativeRecord& rec = m_derivativeRecords[j];
        const Point3 f = x - rec.point;
        const double s = m_derivativeCoefU[j] * m_kernel->evalSecondDeriv(f, rec.u, d) +
                         m_derivativeCoefV[j] * m_kernel->evalSecondDeriv(f, rec.v, d);
        r -= rec.normal * s;
    }
    for (std::size_t t = 0; t < m_polyX.size(); ++t) {
        const double v = m_basis->evalFirstDeriv(static_cast<int>(t), x, d);
        r += Point3(m_polyX[t], m_polyY[t], m_polyZ[t]) * v;
    }
    out = r;
    return true;
}

bool RBFVolumeFunction::evalDeriv1(const double x[3], const double d[3], double out[3]) const
{
    Point3 r;
    evalDeriv1(Point3(x[0], x[1], x[2]), Point3(d[0], d[1], d[2]), r);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
    return true;
}

bool RBFVolumeFunction::evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const
{
    Point3 r(0, 0, 0);
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        const double g = m_kernel->evalSecondDeriv(x - m_centres[i], d1, d2);
        r += Point3(m_coefX[i], m_coefY[i], m_coefZ[i]) * g;
    }
    for (std::size_t j = 0; j < m_derivativeRecords.size(); ++j) {
        const DerivativeRecord& rec = m_derivativeRecords[j];
        const Point3 f = x - rec.point;
        const double s = m_derivativeCoefU[j] * m_kernel->evalThirdDeriv(f, rec.u, d1, d2) +
                         m_derivativeCoefV[j] * m_kernel->evalThirdDeriv(f, rec.v, d1, d2);
        r += rec.normal * s;
    }
    for (std::size_t t = 0; t < m_polyX.size(); ++t) {
        const double v = m_basis->evalSecondDeriv(static_cast<int>(t), x, d1, d2);
        r += Point3(m_polyX[t], m_polyY[t], m_polyZ[t]) * v;
    }
    out = r;
    return true;
}

bool RBFVolumeFunction::evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const
{
    Point3 r;
    evalDeriv2(Point3(x[0], x[1], x[2]), Point3(d1[0], d1[1], d1[2]), Point3(d2[0], d2[1], d2[2]), r);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
    return true;
}

bool RBFVolumeFunction::isValid() const
{
    return allFinite(m_coefX) && allFinite(m_coefY) && allFinite(m_coefZ) && allFinite(m_polyX) &&
           allFinite(m_polyY) && allFinite(m_polyZ);
}

} // namespace Flexora
