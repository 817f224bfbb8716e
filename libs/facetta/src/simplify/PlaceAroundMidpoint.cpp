#include "simplify/PlaceAroundMidpoint.h"

#include <numerix/SymmetricEigenSolver.h>

#include <cmath>
#include <vector>

namespace Facetta {

namespace {

double lineDistance(const double* p, const double* origin, const double* dir) {
    const double v[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    const double t = v[0] * dir[0] + v[1] * dir[1] + v[2] * dir[2];
    const double w[3] = {v[0] - t * dir[0], v[1] - t * dir[1], v[2] - t * dir[2]};
    return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

} // namespace

void placeAroundMidpoint(const double* p1, const QEMBase::Quadric3& q1, const double* p2,
                         const QEMBase::Quadric3& q2, double snapDistance, double eigenThreshold, double* placement,
                         int* smallIndex) {
    const QEMBase::Quadric3 q = q1 + q2;
    const double b[3] = {q.ad, q.bd, q.cd};
    const double m[3] = {(p1[0] + p2[0]) * 0.5, (p1[1] + p2[1]) * 0.5, (p1[2] + p2[2]) * 0.5};
    const Numerix::SymmetricEigenSolver solver(std::vector<double>{q.aa, q.ab, q.ac, q.bb, q.bc, q.cc});
    double x[3] = {0, 0, 0};
    double e[3][3];
    int small = 0, lastSmall = -1;
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> v = solver.getEigenVector(i);
        for (int k = 0; k < 3; ++k) e[i][k] = v.size() > static_cast<std::size_t>(k) ? v[static_cast<std::size_t>(k)] : 0.0;
        const double lambda = solver.getEigenValue(i);
        double alpha;
        if (std::abs(lambda) > eigenThreshold) {
            alpha = -(b[0] * e[i][0] + b[1] * e[i][1] + b[2] * e[i][2]) / lambda;
        } else {
            alpha = m[0] * e[i][0] + m[1] * e[i][1] + m[2] * e[i][2];
            ++small;
            lastSmall = i;
        }
        for (int k = 0; k < 3; ++k) x[k] += alpha * e[i][k];
    }
    if (smallIndex) *smallIndex = small == 1 ? lastSmall : -1;
    if (small == 1) {
        const double n = lineDistance(p1, x, e[lastSmall]);
        const double s = lineDistance(p2, x, e[lastSmall]);
        if (n <= snapDistance && snapDistance < s) {
            for (int k = 0; k < 3; ++k) x[k] = p1[k];
        } else if (s <= snapDistance && snapDistance < n) {
            for (int k = 0; k < 3; ++k) x[k] = p2[k];
        }
    }
    for (int k = 0; k < 3; ++k) placement[k] = x[k];
}

} // namespace Facetta
