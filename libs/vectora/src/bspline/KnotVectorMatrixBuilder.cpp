#include "bspline/KnotVectorMatrixBuilder.h"

#include <algorithm>

#include <vectora/EGeoReturn.h>

namespace Vectora {

void KnotVectorMatrixBuilder::appendRow(const KnotVectorS& knotVector, int row, double x,
                                        std::vector<Eigen::Triplet<double>>& triplets)
{
    const int n = knotVector.getControlPointCount();
    const auto range = knotVector.findSpan(x);
    const int first = std::max(range.first, 0);
    const int last = std::min(range.second, n);
    if (last <= first) return;
    std::vector<double> values(static_cast<std::size_t>(last - first));
    knotVector.evalBasis(x, first, last, 0, values.data());
    for (int c = 0; c < last - first; ++c)
        if (values[c] != 0.0) triplets.emplace_back(row, first + c, values[c]);
}

int KnotVectorMatrixBuilder::buildCollocationMatrix(const KnotVectorS& knotVector,
                                                    const std::vector<double>& parameters, SparseMatrix& matrix)
{
    const int n = knotVector.getControlPointCount();
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(static_cast<std::size_t>(n) * (2 * knotVector.degree + 2));
    for (int r = 0; r < n; ++r) appendRow(knotVector, r, parameters[r], triplets);
    matrix.resize(n, n);
    matrix.setFromTriplets(triplets.begin(), triplets.end());
    matrix.makeCompressed();
    return eGeoSuccess;
}

int KnotVectorMatrixBuilder::buildFittingMatrix(const KnotVectorS& knotVector, const std::vector<double>& parameters,
                                                SparseMatrix& matrix, const std::vector<int>* selection)
{
    const int n = knotVector.getControlPointCount();
    const int m = static_cast<int>(selection ? selection->size() : parameters.size());
    std::vector<Eigen::Triplet<double>> triplets;
    triplets.reserve(static_cast<std::size_t>(m) * (2 * knotVector.degree + 2));
    for (int r = 0; r < m; ++r) {
        const int sample = selection ? (*selection)[r] : r;
        appendRow(knotVector, r, parameters[sample], triplets);
    }
    matrix.resize(m, n);
    matrix.setFromTriplets(triplets.begin(), triplets.end());
    matrix.makeCompressed();
    return eGeoSuccess;
}

} // namespace Vectora
