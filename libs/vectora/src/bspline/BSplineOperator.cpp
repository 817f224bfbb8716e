#include <vectora/BSplineOperator.h>

#include <algorithm>
#include <cmath>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseLU>
#include <Eigen/SparseQR>

#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>
#include <vectora/EGeoReturn.h>

#include "bspline/BSplineBasisList.h"
#include "bspline/KnotVectorMatrixBuilder.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

// Dense systems up to this many control points; larger open ones go sparse.
constexpr int kDenseLimit = 32;

bool hasSingleSpanValue(const KnotVectorS& kv) { return kv.distinctKnotIndices.size() <= 1; }

bool selectionValid(const std::vector<int>* selection, std::size_t sampleCount)
{
    if (!selection) return true;
    for (int index : *selection)
        if (index < 0 || static_cast<std::size_t>(index) >= sampleCount) return false;
    return true;
}

// Adds the basis values of one sample at x to a dense row; -50 when the
// clipped range is empty.
int assembleDenseRow(const KnotVectorS& kv, double x, Eigen::MatrixXd& matrix, int r)
{
    const int n = kv.getControlPointCount();
    if (kv.periodic && (x < kv.start || x > kv.end)) x = wrapPeriodicParameter(x, kv.start, kv.end);
    const auto range = kv.findSpan(x);
    int first = range.first;
    const int last = std::min(range.second, n);
    KnotVectorS::BasisTable table;
    if (first < 0) {
        if (kv.periodic) {
            const double shifted = x + std::fabs(kv.end - kv.start);
            for (int i = std::max(n + first, 0); i < n; ++i) {
                double value = 0.0;
                kv.evalBasisFunctions(shifted, i, table);
                kv.evalBasisDerivatives(i, table, 0, &value);
                matrix(r, i) += value;
            }
        }
        first = 0;
    }
    if (last - first <= 0) return eGeoCalledStepFailed;
    std::vector<double> values(static_cast<std::size_t>(last - first));
    kv.evalBasis(x, first, last, 0, values.data());
    for (int c = 0; c < last - first; ++c) matrix(r, first + c) += values[c];
    return eGeoSuccess;
}

template <typename Value>
double coordinate(const Value& v, int c) { return v[c]; }

// Collocation or least squares of a curve; `columns` coordinates of each value.
template <typename Value>
int solveCurve(int columns, const KnotVectorS& kv, const std::vector<double>& parameters,
               const std::vector<Value>& values, std::vector<Point3>& controlPoints,
               const std::vector<int>* selection, bool leastSquares)
{
    if (hasSingleSpanValue(kv)) return eGeoOutOfRange;
    const int n = kv.getControlPointCount();
    if (n <= 0 || columns < 1 || columns > 3) return eGeoOutOfRange;
    if (!selectionValid(selection, std::min(parameters.size(), values.size()))) return eGeoOutOfRange;
    const int rows = leastSquares ? static_cast<int>(selection ? selection->size() : parameters.size()) : n;
    if (leastSquares && !selection && values.size() < parameters.size()) return eGeoOutOfRange;
    if (!leastSquares && (parameters.size() < static_cast<std::size_t>(n) || values.size() < static_cast<std::size_t>(n)))
        return eGeoOutOfRange;
    if (rows <= 0) return eGeoOutOfRange;

    Eigen::MatrixXd rhs(rows, columns);
    for (int r = 0; r < rows; ++r) {
        const int sample = selection && leastSquares ? (*selection)[r] : r;
        for (int c = 0; c < columns; ++c) rhs(r, c) = coordinate(values[sample], c);
    }

    Eigen::MatrixXd solution;
    if (n <= kDenseLimit || kv.periodic) {
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(rows, n);
        for (int r = 0; r < rows; ++r) {
            const int sample = selection && leastSquares ? (*selection)[r] : r;
            const int status = assembleDenseRow(kv, parameters[sample], a, r);
            if (status < 0) return status;
        }
        if (leastSquares) {
            solution = a.householderQr().solve(rhs);
        } else {
            Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
            // A singular system (duplicate parameters, say) has no unique
            // interpolant: report it instead of handing back garbage.
            if (!lu.isInvertible()) return eGeoFailed;
            solution = lu.solve(rhs);
        }
    } else {
        KnotVectorMatrixBuilder::SparseMatrix a;
        if (leastSquares) {
            KnotVectorMatrixBuilder::buildFittingMatrix(kv, parameters, a, selection);
            Eigen::SparseQR<KnotVectorMatrixBuilder::SparseMatrix, Eigen::COLAMDOrdering<int>> qr;
            qr.compute(a);
            if (qr.info() != Eigen::Success) return eGeoFailed;
            solution = qr.solve(rhs);
            if (qr.info() != Eigen::Success) return eGeoFailed;
        } else {
            KnotVectorMatrixBuilder::buildCollocationMatrix(kv, parameters, a);
            Eigen::SparseLU<KnotVectorMatrixBuilder::SparseMatrix, Eigen::COLAMDOrdering<int>> lu;
            lu.analyzePattern(a);
            lu.factorize(a);
            if (lu.info() != Eigen::Success) return eGeoFailed;
            solution = lu.solve(rhs);
            if (lu.info() != Eigen::Success) return eGeoFailed;
        }
    }
    if (!solution.allFinite()) return eGeoFailed;

    controlPoints.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < columns; ++c) controlPoints[i][c] = solution(i, c);
    return eGeoSuccess;
}

} // namespace

int BSplineOperator::evalPoint(int dimension, double t, const KnotVectorS& knotVector,
                               const std::vector<Point3>& controlPoints, double* out)
{
    const int dim = std::clamp(dimension, 0, 3);
    const int n = std::min(knotVector.getControlPointCount(), static_cast<int>(controlPoints.size()));
    BSplineBasisList basis;
    basis.evaluate(knotVector, n, t, 0, false);
    for (int c = 0; c < dim; ++c) out[c] = 0.0;
    for (int j = 0; j < basis.size(); ++j) {
        const double value = basis.values(j)[0];
        const Point3& cp = controlPoints[basis.index(j)];
        for (int c = 0; c < dim; ++c) out[c] += value * cp[c];
    }
    return eGeoSuccess;
}

int BSplineOperator::evalPoint(double u, double v, const KnotVectorS& uKnots, const KnotVectorS& vKnots,
                               const std::vector<Point3>& controlPoints, double* out)
{
    const int nu = uKnots.getControlPointCount();
    const int nv = vKnots.getControlPointCount();
    out[0] = out[1] = out[2] = 0.0;
    if (nu <= 0 || nv <= 0 || static_cast<long>(nu) * nv > static_cast<long>(controlPoints.size()))
        return eGeoOutOfRange;
    BSplineBasisList ub;
    BSplineBasisList vb;
    vb.evaluate(vKnots, nv, v, 0, false);
    ub.evaluate(uKnots, nu, u, 0, false);
    for (int jv = 0; jv < vb.size(); ++jv) {
        const double mv = vb.values(jv)[0];
        const int row = vb.index(jv) * nu;
        for (int iu = 0; iu < ub.size(); ++iu) {
            const double weight = mv * ub.values(iu)[0];
            const Point3& cp = controlPoints[row + ub.index(iu)];
            for (int c = 0; c < 3; ++c) out[c] += weight * cp[c];
        }
    }
    return eGeoSuccess;
}

void BSplineOperator::addWeightedControlPoint(int dimension, int order, const Point3* controlPoint,
                                              const double* weights, Point3* out)
{
    if (order < 0 || order > 3) return;
    const int dim = std::clamp(dimension, 0, 3);
    for (int k = 0; k <= order; ++k)
        for (int j = 0; j < dim; ++j) out[k][j] += weights[k] * (*controlPoint)[j];
}

void BSplineOperator::accumulateBasisProducts(int dimension, int order, int first, int last,
                                              const std::vector<Point3>& controlPoints, const double* basis,
                                              Point3* out)
{
    if (order < 0 || order > 3) return;
    for (int i = first; i < last; ++i)
        addWeightedControlPoint(dimension, order, &controlPoints[i], basis + (i - first) * (order + 1), out);
}

void BSplineOperator::computeGrevilleParameters(int degree, const std::vector<double>& knots,
                                                std::vector<double>& parameters)
{
    const long n = static_cast<long>(knots.size()) - degree - 1;
    if (degree < 0 || n <= 0) {
        parameters.clear();
        return;
    }
    parameters.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        if (degree == 0) {
            // No knots to average: the middle of the function's own interval.
            parameters[i] = 0.5 * (knots[i] + knots[i + 1]);
            continue;
        }
        double sum = 0.0;
        for (int k = 1; k <= degree; ++k) sum += knots[i + k];
        parameters[i] = sum / degree;
    }
    parameters.front() = knots.front();
    parameters.back() = knots.back();
}

int BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(int dimension, const KnotVectorS& knotVector,
                                                                    const std::vector<double>& parameters,
                                                                    const std::vector<Point3>& values,
                                                                    std::vector<Point3>& controlPoints)
{
    return solveCurve(dimension, knotVector, parameters, values, controlPoints, nullptr, false);
}

int BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(const KnotVectorS& knotVector,
                                                                    const std::vector<double>& parameters,
                                                                    const std::vector<Point2>& values,
                                                                    std::vector<Point3>& controlPoints)
{
    return solveCurve(2, knotVector, parameters, values, controlPoints, nullptr, false);
}

int BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(const KnotVectorS& uKnots,
                                                                    const KnotVectorS& vKnots,
                                                                    const std::vector<double>& uParameters,
                                                                    const std::vector<double>& vParameters,
                                                                    const std::vector<Point3>& values,
                                                                    std::vector<Point3>& controlPoints,
                                                                    SandBox* pool)
{
    const int nu = uKnots.getControlPointCount();
    const int nv = vKnots.getControlPointCount();
    if (nu <= 0 || nv <= 0 || uParameters.size() < static_cast<std::size_t>(nu) ||
        vParameters.size() < static_cast<std::size_t>(nv) ||
        values.size() < static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv))
        return eGeoOutOfRange;

    Numerix::SandBoxScope scope(pool);
    SandBox::DoubleContainer* container = nullptr;
    int ticket = -1;
    if (!scope->request(container, ticket) || !container) return eGeoCalledStepFailed;

    int result = eGeoSuccess;
    using Sparse = KnotVectorMatrixBuilder::SparseMatrix;
    Eigen::SparseLU<Sparse, Eigen::COLAMDOrdering<int>> uLu;
    Sparse uMatrix;
    KnotVectorMatrixBuilder::buildCollocationMatrix(uKnots, uParameters, uMatrix);
    uLu.analyzePattern(uMatrix);
    uLu.factorize(uMatrix);
    if (uLu.info() != Eigen::Success) result = eGeoFailed;

    Eigen::MatrixXd solution;
    if (result == eGeoSuccess) {
        container->assign(static_cast<std::size_t>(nu) * nv * 3, 0.0);
        // Row iv of an nv x 3nu array: the u solution of that v row.
        Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> rows(container->data(),
                                                                                                nv, 3 * nu);
        Eigen::MatrixXd rhs(nu, 3);
        for (int iv = 0; iv < nv && result == eGeoSuccess; ++iv) {
            for (int iu = 0; iu < nu; ++iu)
                for (int c = 0; c < 3; ++c) rhs(iu, c) = values[static_cast<std::size_t>(iv) * nu + iu][c];
            const Eigen::MatrixXd x = uLu.solve(rhs);
            if (uLu.info() != Eigen::Success) result = eGeoFailed;
            for (int iu = 0; iu < nu; ++iu)
                for (int c = 0; c < 3; ++c) rows(iv, 3 * iu + c) = x(iu, c);
        }
        if (result == eGeoSuccess) {
            Sparse vMatrix;
            KnotVectorMatrixBuilder::buildCollocationMatrix(vKnots, vParameters, vMatrix);
            Eigen::SparseLU<Sparse, Eigen::COLAMDOrdering<int>> vLu;
            vLu.analyzePattern(vMatrix);
            vLu.factorize(vMatrix);
            if (vLu.info() != Eigen::Success) {
                result = eGeoFailed;
            } else {
                const Eigen::MatrixXd vRhs = rows;
                solution = vLu.solve(vRhs);
                if (vLu.info() != Eigen::Success || !solution.allFinite()) result = eGeoFailed;
            }
        }
    }
    // The container goes back whatever happened; the give-back does not change the result.
    if (scope.isCallers()) scope->checkOutDoubleContainer(ticket);
    if (result != eGeoSuccess) return result;

    controlPoints.resize(static_cast<std::size_t>(nu) * nv);
    for (int iv = 0; iv < nv; ++iv)
        for (int iu = 0; iu < nu; ++iu)
            for (int c = 0; c < 3; ++c) controlPoints[static_cast<std::size_t>(iv) * nu + iu][c] = solution(iv, 3 * iu + c);
    return eGeoSuccess;
}

int BSplineOperator::estimateBSplineControlPoints(int dimension, const KnotVectorS& knotVector,
                                                  const std::vector<double>& parameters,
                                                  const std::vector<Point3>& values, std::vector<Point3>& controlPoints,
                                                  const std::vector<int>* selection)
{
    return solveCurve(dimension, knotVector, parameters, values, controlPoints, selection, true);
}

int BSplineOperator::estimateBSplineControlPoints(const KnotVectorS& knotVector, const std::vector<double>& parameters,
                                                  const std::vector<Point2>& values, std::vector<Point3>& controlPoints,
                                                  const std::vector<int>* selection)
{
    return solveCurve(2, knotVector, parameters, values, controlPoints, selection, true);
}

int BSplineOperator::estimateBSplineControlPoints(const KnotVectorS& uKnots, const KnotVectorS& vKnots,
                                                  const std::vector<Point2>& uvSamples,
                                                  const std::vector<Point3>& values, std::vector<Point3>& controlPoints,
                                                  const std::vector<int>* selection)
{
    if (hasSingleSpanValue(uKnots) || hasSingleSpanValue(vKnots)) return eGeoOutOfRange;
    const int nu = uKnots.getControlPointCount();
    const int nv = vKnots.getControlPointCount();
    const std::size_t sampleCount = std::min(uvSamples.size(), values.size());
    if (nu <= 0 || nv <= 0 || !selectionValid(selection, sampleCount)) return eGeoOutOfRange;
    if (!selection && values.size() < uvSamples.size()) return eGeoOutOfRange;
    const int rows = static_cast<int>(selection ? selection->size() : uvSamples.size());
    if (rows <= 0) return eGeoOutOfRange;

    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(rows, static_cast<Eigen::Index>(nu) * nv);
    Eigen::MatrixXd rhs(rows, 3);
    std::vector<double> uValues;
    std::vector<double> vValues;
    for (int r = 0; r < rows; ++r) {
        const int sample = selection ? (*selection)[r] : r;
        double u = uvSamples[sample][0];
        double v = uvSamples[sample][1];
        if (uKnots.periodic) u = wrapPeriodicParameter(u, uKnots.start, uKnots.end);
        if (vKnots.periodic) v = wrapPeriodicParameter(v, vKnots.start, vKnots.end);
        const auto ur = uKnots.findSpan(u);
        const auto vr = vKnots.findSpan(v);
        const int u0 = std::max(ur.first, 0), u1 = std::min(ur.second, nu);
        const int v0 = std::max(vr.first, 0), v1 = std::min(vr.second, nv);
        if (u1 > u0 && v1 > v0) {
            vValues.resize(static_cast<std::size_t>(v1 - v0));
            uValues.resize(static_cast<std::size_t>(u1 - u0));
            vKnots.evalBasis(v, v0, v1, 0, vValues.data());
            uKnots.evalBasis(u, u0, u1, 0, uValues.data());
            for (int jv = v0; jv < v1; ++jv)
                for (int ju = u0; ju < u1; ++ju)
                    a(r, static_cast<Eigen::Index>(jv) * nu + ju) += vValues[jv - v0] * uValues[ju - u0];
        }
        for (int c = 0; c < 3; ++c) rhs(r, c) = values[sample][c];
    }
    const Eigen::MatrixXd solution = a.householderQr().solve(rhs);
    if (!solution.allFinite()) return eGeoFailed;
    controlPoints.resize(static_cast<std::size_t>(nu) * nv);
    for (int i = 0; i < nu * nv; ++i)
        for (int c = 0; c < 3; ++c) controlPoints[i][c] = solution(i, c);
    return eGeoSuccess;
}

} // namespace Vectora
