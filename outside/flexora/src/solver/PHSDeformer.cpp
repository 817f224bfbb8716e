#include <flexora/PHSDeformer.h>

#include <flexora/PHSKernel.h>
#include <flexora/PHSVolumeFunction.h>

#include "solver/PHSSystem.h"
#include "solver/SolverCommon.h"

#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix4.h>
#include <numerix/UsableThreads.h>

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr const char* kSolveName = "Flexora::PHSDeformer::solve";
constexpr const char* kSolveG0Name = "Flexora::PHSDeformer::solveG0";
constexpr const char* kSolveDerivName = "Flexora::PHSDeformer::solve_DerivativeConstraints";
// Above this many constraints the point rows are filled by several threads.
constexpr int kParallelRows = 1000;

using SolverCommon::elapsedMs;
using SolverCommon::enoughConstraints;
using SolverCommon::Trace;

// Axes along which all points share the first point's coordinate (within
// 1e-6).
void checkOnPlaneXYZ(const std::vector<Point3>& points, bool onPlane[3])
{
    onPlane[0] = onPlane[1] = onPlane[2] = !points.empty();
    for (const Point3& p : points) {
        for (int k = 0; k < 3; ++k)
            if (onPlane[k] && std::abs(p[k] - points.front()[k]) > 1e-6) onPlane[k] = false;
        if (!onPlane[0] && !onPlane[1] && !onPlane[2]) break;
    }
}

// Whether polynomial term t contains the axis (0 x, 1 y, 2 z).
bool termHasAxis(int t, int axis)
{
    static constexpr bool table[10][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                          {false, false, true},  {true, true, false},  {true, false, true},
                                          {false, true, true},   {true, false, false}, {false, true, false},
                                          {false, false, true}};
    return table[t][axis];
}

// Decomposes and solves; -99 when memory runs out.
int timedQrSolve(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b, Eigen::MatrixXd& x, const Trace& trace)
{
    const auto start = std::chrono::steady_clock::now();
    const bool solved = SolverCommon::qrSolve(
        a, b, x, [&] { trace.info(L"end QR decomposition process time was %d msec.", elapsedMs(start)); });
    return solved ? 0 : -99;
}

} // namespace

struct PHSDeformer::IdLists {
    std::vector<int> all;
    std::vector<int> curves;
    std::vector<int> surfaces;

    explicit IdLists(const DerivativeConstraintStorageI& storage)
    {
        storage.getConstraintIds(0, eDerivativePoint, all);
        storage.getConstraintIds(1, eDerivativeCurve, curves);
        storage.getConstraintIds(1, eDerivativeSurface, surfaces);
    }
    int rows() const
    {
        return static_cast<int>(all.size() + curves.size() + 2 * surfaces.size());
    }
};

PHSDeformerI::~PHSDeformerI() = default;

PHSDeformerI* PHSDeformer::create()
{
    return new (std::nothrow) PHSDeformer();
}

PHSDeformer::~PHSDeformer() = default;

bool PHSDeformer::setBuilderSetting(int setting)
{
    m_builderSetting = setting;
    return true;
}

bool PHSDeformer::setKernelOrder(std::uint64_t order)
{
    if (order == 0) return false;
    m_kernelOrder = order;
    return true;
}

bool PHSDeformer::setPolynomialDegree(std::uint64_t degree)
{
    if (degree > 2) return false;
    m_polynomialDegree = static_cast<int>(degree);
    return true;
}

int PHSDeformer::solve(const DerivativeConstraintStorageI& storage, const std::vector<Point3>& centres,
                       std::unique_ptr<VolumeFunctionI>& function, bool check)
{
    Trace trace(kSolveName);
    int status = 0;
    try {
        const IdLists lists(storage);
        status = solveDerivativeConstraints(storage, lists, centres, check, function);
    } catch (const std::bad_alloc&) {
        function.reset();
        status = -99;
    }
    if (status != 0) trace.failure(L"solve_DerivativeConstraints() was failed. eStat = %d.", status);
    trace.info(L"return status = %d", status);
    return status;
}

int PHSDeformer::solve(const DerivativeConstraintStorageI& storage, double distance,
                       std::unique_ptr<VolumeFunctionI>& function, bool check)
{
    Trace trace(kSolveName);
    int status = 0;
    try {
        const IdLists lists(storage);
        std::vector<Point3> centres;
        if (!placeCentres(storage, distance, centres)) {
            function.reset();
            status = -50;
        } else {
            status = solveDerivativeConstraints(storage, lists, centres, check, function);
            if (status != 0) trace.failure(L"solve_DerivativeConstraints() was failed. eStat = %d.", status);
        }
    } catch (const std::bad_alloc&) {
        function.reset();
        status = -99;
    }
    trace.info(L"return status = %d", status);
    return status;
}

int PHSDeformer::solve(const ConstraintStorageI& storage, std::unique_ptr<VolumeFunctionI>& function,
                       const std::vector<double>* weights, bool check)
{
    Trace trace(kSolveName);
    int status = 0;
    // Fewer than three points cannot carry a field worth solving for (and
    // with any polynomial the system would be underdetermined).
    if (storage.getNumberOfG0Constraints() < 3) {
        function.reset();
        trace.failure(L"argument error.");
        status = -3;
    } else {
        try {
            std::vector<std::int32_t> ids;
            storage.getG0ConstraintIds(ids);
            status = solveG0(storage, ids, weights, check, function);
        } catch (const std::bad_alloc&) {
            function.reset();
            status = -99;
        }
        if (status != 0) trace.failure(L"G0solve() was failed. eStat = %d.", status);
    }
    trace.info(L"return status = %d", status);
    return status;
}

int PHSDeformer::solveG0(const ConstraintStorageI& storage, const std::vector<std::int32_t>& ids,
                         const std::vector<double>* weights, bool check, std::unique_ptr<VolumeFunctionI>& function)
{
    Trace trace(kSolveG0Name);
    trace.info(L"begin build matrix.");
    function.reset();
    const int n = static_cast<int>(ids.size());
    if (!enoughConstraints(n, trace)) return -3;
    // One weight per constraint; a shorter list would be read past its end.
    if (weights && weights->size() != ids.size()) {
        trace.failure(L"unmatched number of weights. number of weight : %d.", static_cast<int>(weights->size()));
        return -3;
    }

    std::vector<Point3> sources(ids.size());
    for (int i = 0; i < n; ++i) sources[i] = *storage.referG0Source(ids[i], false);
    bool onPlane[3];
    checkOnPlaneXYZ(sources, onPlane);
    const int terms = PHSVolumeFunction::polynomialTermCount(m_polynomialDegree);
    const int size = n + terms;

    Eigen::MatrixXd a;
    Eigen::MatrixXd b;
    try {
        a = Eigen::MatrixXd::Zero(size, size);
        b = Eigen::MatrixXd::Zero(size, 3);
    } catch (const std::bad_alloc&) {
        trace.failure(L"memory allocation for cAMtx or cBVctr was failed. cAMtx required size = %d, cBVctr "
                      L"required size = %d",
                      size * size, 3 * size);
        return -99;
    }

    const auto start = std::chrono::steady_clock::now();
    const int threads = n > kParallelRows ? static_cast<int>(std::max(1u, Numerix::usableThreadCount())) : 1;
    trace.info(L"calculateG0Coefficients started.");
    if (PHSSystem::fillG0Rows(a, sources, weights, terms, m_kernelOrder, threads) != 0) {
        trace.failure(L"calculateG0Coefficients could not start its worker threads.");
        return -99;
    }
    trace.info(L"calculateG0Coefficients finished. process time was %d.", elapsedMs(start));

    for (int i = 0; i < n; ++i) {
        const Point3 d = *storage.referG0Target(ids[i], false) - sources[i];
        for (int k = 0; k < 3; ++k) b(i, k) = d[k];
    }
    // A term along an axis in which all points agree is pinned to 0 so the
    // system stays regular.
    for (int t = 0; t < terms; ++t)
        for (int axis = 0; axis < 3; ++axis)
            if (onPlane[axis] && termHasAxis(t, axis)) a(n + t, n + t) = 1.0;

    Eigen::MatrixXd x;
    if (timedQrSolve(a, b, x, trace) != 0) return -99;

    int status = 0;
    if (check) {
        double constraintNorm = 0, solutionNorm = 0;
        if (!SolverCommon::overfittingNorms(storage, n, x, trace, constraintNorm, solutionNorm)) return -50;
        if (solutionNorm > 10.0 * constraintNorm) {
            trace.info(L"overfitting detected.");
            status = 3;
        }
    }

    try {
        function = std::make_unique<PHSVolumeFunction>(m_kernelOrder, m_polynomialDegree, storage, x.data(),
                                                       static_cast<int>(x.rows()), m_builderSetting);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"return status = %d.", status);
    return status;
}

int PHSDeformer::solveDerivativeConstraints(const DerivativeConstraintStorageI& storage, const IdLists& lists,
                                            const std::vector<Point3>& centres, bool check,
                                            std::unique_ptr<VolumeFunctionI>& function)
{
    Trace trace(kSolveDerivName);
    trace.info(L"begin build matrix.");
    function.reset();
    const int n = static_cast<int>(lists.all.size());
    const int m = lists.rows();
    if (m <= 1) {
        trace.failure(L"too few constraints. number of constraint : %d.", m);
        return -3;
    }
    // The tangent rows fill only the constant and linear columns: with the
    // quadratic terms the system would be singular.
    if (m_polynomialDegree == 2) {
        trace.failure(L"polynomial degree 2 is not supported with derivative constraints.");
        return -3;
    }

    std::vector<Point3> sources(lists.all.size()), targets(lists.all.size());
    for (int i = 0; i < n; ++i) {
        if (!storage.getPointConstraint(lists.all[i], &sources[i], &targets[i])) {
            trace.failure(L"checkOnPlaneXYZ() was failed. eStat = %d", -50);
            return -50;
        }
    }
    bool onPlane[3];
    checkOnPlaneXYZ(sources, onPlane);
    const int degree = (onPlane[0] || onPlane[1] || onPlane[2]) ? -1 : m_polynomialDegree;
    const int terms = PHSVolumeFunction::polynomialTermCount(degree);
    const int c = static_cast<int>(centres.size());
    if (c != m) {
        trace.failure(L"number of centres %d differs from number of constraint rows %d.", c, m);
        return -50;
    }

    const int size = m + terms;
    Eigen::MatrixXd a;
    Eigen::MatrixXd b;
    try {
        a = Eigen::MatrixXd::Zero(size, size);
        b = Eigen::MatrixXd::Zero(size, 3);
    } catch (const std::bad_alloc&) {
        trace.failure(L"memory allocation for cAMtx or cBVctr was failed.");
        return -99;
    }

    const auto setRhs = [&](int r, const Point3& v) {
        for (int k = 0; k < 3; ++k) b(r, k) = v[k];
    };
    // A tangent row: the kernel's derivative at p with respect to the
    // evaluation point, and the linear terms' derivative along t.
    const auto tangentRow = [&](int r, const Point3& p, const Point3& t) {
        for (int j = 0; j < c; ++j) a(r, j) = -phsKernelDeriv1(m_kernelOrder, p - centres[j], t);
        if (degree == 1)
            for (int k = 0; k < 3; ++k) a(r, m + 1 + k) = t[k];
    };

    for (int r = 0; r < n; ++r) {
        const Point3& p = sources[r];
        for (int j = 0; j < c; ++j) {
            const double s = (p - centres[j]).squaredLength();
            a(r, j) = s < 1e-14 ? 0.0 : phsKernel(m_kernelOrder, s);
        }
        for (int t = 0; t < terms; ++t) a(r, m + t) = PHSSystem::polynomialTerm(t, p);
        setRhs(r, targets[r] - p);
    }
    int r = n;
    for (int id : lists.curves) {
        int order = 0;
        DerivativeCurveInfoS src, dst;
        if (!storage.getCurveConstraint(id, &order, &src, &dst)) return -50;
        tangentRow(r, src.point, src.tangent);
        setRhs(r, dst.tangent - src.tangent);
        ++r;
    }
    for (int id : lists.surfaces) {
        int order = 0;
        DerivativeSurfaceInfoS src, dst;
        if (!storage.getSurfaceConstraint(id, &order, &src, &dst)) return -50;
        tangentRow(r, src.point, src.uVector);
        setRhs(r, dst.uVector - src.uVector);
        tangentRow(r + 1, src.point, src.vVector);
        setRhs(r + 1, dst.vVector - src.vVector);
        r += 2;
    }
    for (int row = 0; row < m; ++row)
        for (int t = 0; t < terms; ++t) a(m + t, row) = a(row, m + t);

    Eigen::MatrixXd x;
    if (timedQrSolve(a, b, x, trace) != 0) return -99;

    int status = 0;
    if (check) {
        double constraintNorm = 0, solutionNorm = 0;
        for (int id : lists.all) {
            Point3 p, q;
            if (!storage.getPointConstraint(id, &p, &q)) return -50;
            constraintNorm += (p - q).length();
        }
        constraintNorm /= n > 0 ? n : 1;
        for (int j = 0; j < c; ++j) solutionNorm += Point3(x(j, 0), x(j, 1), x(j, 2)).length();
        solutionNorm /= c;
        trace.info(L"constraint L1 norm:%.8f", constraintNorm);
        trace.info(L"solution L1 norm:%.8f", solutionNorm);
        if (solutionNorm > 10.0 * constraintNorm) {
            trace.info(L"overfitting detected.");
            status = 3;
        }
    }

    try {
        function = std::make_unique<PHSVolumeFunction>(m_kernelOrder, degree, centres, x.data(),
                                                       static_cast<int>(x.rows()), m_builderSetting);
    } catch (const std::bad_alloc&) {
        return -99;
    }
    trace.info(L"return status = %d.", status);
    return status;
}

bool PHSDeformer::placeCentres(const DerivativeConstraintStorageI& storage, double distance,
                               std::vector<Point3>& centres)
{
    centres.clear();
    const int count = storage.getNumberOfConstraints();
    for (int id = 0; id < count; ++id) {
        int type = -1;
        if (!storage.getConstraintType(id, &type)) return false;
        if (type == eDerivativeSurface) {
            int order = 0;
            DerivativeSurfaceInfoS src, dst;
            if (!storage.getSurfaceConstraint(id, &order, &src, &dst)) return false;
            if (order == 0) {
                centres.push_back(src.point);
                continue;
            }
            const Point3 axis = src.uVector.cross(src.vVector);
            Numerix::Matrix4 rotation;
            if (Numerix::MathematicalOperator::getTransformMatrixFromAxisAndAngle(
                    axis, 2.0943951023931953, Numerix::eRadian, rotation) != Numerix::eMathSuccess)
                return false;
            Point3 offset = src.uVector;
            Point3 vector;
            if (storage.getConstraintVector(id, &vector)) offset = vector;
            const double length = offset.length();
            if (!(length > 0)) return false;
            offset *= distance / length;
            Point3 once, twice;
            if (Numerix::MathematicalOperator::rotationVector(once, rotation, offset) != Numerix::eMathSuccess ||
                Numerix::MathematicalOperator::rotationVector(twice, rotation, once) != Numerix::eMathSuccess)
                return false;
            centres.push_back(src.point + offset);
            centres.push_back(src.point + once);
            centres.push_back(src.point + twice);
        } else if (type == eDerivativeCurve) {
            int order = 0;
            DerivativeCurveInfoS src, dst;
            if (!storage.getCurveConstraint(id, &order, &src, &dst)) return false;
            if (order == 0) {
                centres.push_back(src.point);
                continue;
            }
            const double length = src.tangent.length();
            if (!(length > 0)) return false;
            const Point3 step = src.tangent * (distance / length);
            centres.push_back(src.point + step);
            centres.push_back(src.point - step);
        } else {
            Point3 p, q;
            if (!storage.getPointConstraint(id, &p, &q)) return false;
            centres.push_back(p);
        }
    }
    return true;
}

} // namespace Flexora
