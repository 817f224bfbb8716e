#include "simplify/QEMTensor.h"

#include <Eigen/Dense>

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

namespace Facetta {

void QEMTensor::addScaled(const QEMTensor& other, double w) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) A[i][j] += w * other.A[i][j];
        b[i] += w * other.b[i];
    }
    c += w * other.c;
}

void QEMTensor::addPlane(const double* n, const double* p, double w) {
    const double d = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) A[i][j] += w * n[i] * n[j];
        b[i] -= w * d * n[i];
    }
    c += w * d * d;
}

double QEMTensor::evaluate(const double* x) const {
    double r = c;
    for (int i = 0; i < 3; ++i) {
        r += 2.0 * b[i] * x[i];
        for (int j = 0; j < 3; ++j) r += x[i] * A[i][j] * x[j];
    }
    return r;
}

void QEMTensor::solve(double* x, int k, double threshold) const {
    Eigen::Matrix3d m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = A[i][j];
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m);
    const Eigen::Vector3d lambda = solver.eigenvalues();  // ascending
    const Eigen::Matrix3d V = solver.eigenvectors();
    Eigen::Matrix3d D = Eigen::Matrix3d::Zero();
    k = std::clamp(k, 0, 3);
    for (int i = 3 - k; i < 3; ++i)
        if (lambda(i) > threshold) D(i, i) = 1.0 / lambda(i);
    const Eigen::Vector3d r = -(V * D * V.transpose()) * Eigen::Vector3d(b[0], b[1], b[2]);
    for (int i = 0; i < 3; ++i) x[i] = r(i);
}

std::ostream& operator<<(std::ostream& os, const QEMTensor& q) {
    auto text = [](double v) {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        s << std::setprecision(12) << v;
        return s.str();
    };
    std::size_t width[3] = {0, 0, 0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) width[j] = std::max(width[j], text(q.A[i][j]).size());
    os << "QEMTensor :\n  A : \n";
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (j > 0) os << ' ';
            os << std::setw(static_cast<int>(width[j])) << text(q.A[i][j]);
        }
        os << '\n';
    }
    os << "  b : \n";
    for (int i = 0; i < 3; ++i) os << text(q.b[i]) << '\n';
    os << "  c : " << text(q.c) << '\n';
    return os;
}

} // namespace Facetta
