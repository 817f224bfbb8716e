#pragma once

#include <facetta/FacettaExport.h>

#include <iosfwd>

namespace Facetta {

// Quadric in matrix form, x^T A x + 2 b.x + c, for vertex placement at sharp
// features. Its solve keeps only the largest eigen-directions.
class FACETTA_EXPORT QEMTensor {
public:
    QEMTensor() = default;
    virtual ~QEMTensor() = default;

    void addScaled(const QEMTensor& other, double w);
    // Plane with unit normal n through p, weight w.
    void addPlane(const double* n, const double* p, double w);
    double evaluate(const double* x) const;
    // x = -(V D V^T) b with D = 1/lambda for the k largest eigenvalues above
    // the threshold and 0 elsewhere: the least-norm solution.
    void solve(double* x, int k, double threshold) const;

    double A[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double b[3] = {0, 0, 0};
    double c = 0;
};

FACETTA_EXPORT std::ostream& operator<<(std::ostream& os, const QEMTensor& q);

} // namespace Facetta
