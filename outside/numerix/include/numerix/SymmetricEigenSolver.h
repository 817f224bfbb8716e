#pragma once

#include <numerix/NumerixExport.h>

#include <vector>

namespace Numerix {

// Eigenvalues and eigenvectors of a small real symmetric matrix by cyclic
// Jacobi rotations, computed on construction. Eigenvalues are sorted in
// descending order; eigenvector k is column k of the vector table.
class NUMERIX_EXPORT SymmetricEigenSolver {
public:
    // A 3 x 3 matrix from its packed upper triangle (a00 a01 a02 a11 a12 a22).
    explicit SymmetricEigenSolver(const std::vector<double>& packed);
    // An n x n matrix from n(n+1)/2 packed upper-triangle values, row by row.
    SymmetricEigenSolver(int n, const double* packed);
    ~SymmetricEigenSolver();

    double getEigenValue(int index) const;
    std::vector<double> getEigenVector(int index) const;

private:
    void solve();

    int size;
    std::vector<double> packedMatrix;
    std::vector<double> eigenValues;
    std::vector<std::vector<double>> eigenVectors;
    double tolerance = 1e-12;
};

} // namespace Numerix
