#pragma once

#include <vector>

#include <Eigen/Sparse>

#include <vectora/KnotVectorS.h>

namespace Vectora {

// Sparse collocation and fitting matrices of a knot vector: one row per
// parameter (clamped into the knot range), one column per control point,
// only the non-zero basis values stored.
class KnotVectorMatrixBuilder {
public:
    using SparseMatrix = Eigen::SparseMatrix<double>;

    // n x n from the first n parameters.
    static int buildCollocationMatrix(const KnotVectorS& knotVector, const std::vector<double>& parameters,
                                      SparseMatrix& matrix);
    // m x n, one row per parameter, or per selected parameter.
    static int buildFittingMatrix(const KnotVectorS& knotVector, const std::vector<double>& parameters,
                                  SparseMatrix& matrix, const std::vector<int>* selection);

private:
    static void appendRow(const KnotVectorS& knotVector, int row, double x,
                          std::vector<Eigen::Triplet<double>>& triplets);
};

} // namespace Vectora
