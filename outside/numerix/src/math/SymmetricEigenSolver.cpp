#include <numerix/SymmetricEigenSolver.h>

#include <cmath>
#include <utility>

namespace Numerix {

namespace {

// The small-update tests compare in single precision, as the rotation
// thresholds were tuned for.
bool unchangedBy(double value, double g) {
    return static_cast<float>(std::fabs(value) + g) == static_cast<float>(std::fabs(value));
}

} // namespace

SymmetricEigenSolver::SymmetricEigenSolver(const std::vector<double>& packed) : size(3) {
    packedMatrix.assign(6, 0.0);
    for (std::size_t i = 0; i < 6 && i < packed.size(); ++i) packedMatrix[i] = packed[i];
    solve();
}

SymmetricEigenSolver::SymmetricEigenSolver(int n, const double* packed) : size(n > 0 ? n : 0) {
    const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size + 1) / 2;
    if (packed) packedMatrix.assign(packed, packed + count);
    else packedMatrix.assign(count, 0.0);
    solve();
}

SymmetricEigenSolver::~SymmetricEigenSolver() = default;

double SymmetricEigenSolver::getEigenValue(int index) const {
    if (index < 0 || index >= size) return 0.0;
    return eigenValues[static_cast<std::size_t>(index)];
}

std::vector<double> SymmetricEigenSolver::getEigenVector(int index) const {
    std::vector<double> v;
    if (index < 0 || index >= size) return v;
    v.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) v.push_back(eigenVectors[static_cast<std::size_t>(i)][static_cast<std::size_t>(index)]);
    return v;
}

void SymmetricEigenSolver::solve() {
    const int n = size;
    const auto un = static_cast<std::size_t>(n);
    std::vector<std::vector<double>> a(un, std::vector<double>(un, 0.0));
    std::size_t k = 0;
    for (std::size_t i = 0; i < un; ++i)
        for (std::size_t j = i; j < un; ++j) {
            a[i][j] = packedMatrix[k++];
            a[j][i] = a[i][j];
        }
    eigenVectors.assign(un, std::vector<double>(un, 0.0));
    for (std::size_t i = 0; i < un; ++i) eigenVectors[i][i] = 1.0;
    std::vector<double> d(un), b(un), z(un, 0.0);
    for (std::size_t i = 0; i < un; ++i) d[i] = b[i] = a[i][i];

    auto rotate = [](double& g, double& h, double s, double tau) {
        const double gg = g, hh = h;
        g = gg - s * (hh + gg * tau);
        h = hh + s * (gg - hh * tau);
    };

    for (int sweep = 0; sweep < 50; ++sweep) {
        double sm = 0.0;
        for (std::size_t p = 0; p < un; ++p)
            for (std::size_t q = p + 1; q < un; ++q) sm += std::fabs(a[p][q]);
        if (sm < tolerance) break;
        const double threshold = sweep < 3 ? 0.2 * sm / (static_cast<double>(n) * n) : tolerance;
        for (std::size_t p = 0; p < un; ++p) {
            for (std::size_t q = p + 1; q < un; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep >= 4 && unchangedBy(d[p], g) && unchangedBy(d[q], g)) {
                    a[p][q] = 0.0;
                    continue;
                }
                if (std::fabs(a[p][q]) <= threshold) continue;
                double h = d[q] - d[p];
                double t;
                if (unchangedBy(h, g)) {
                    t = a[p][q] / h;
                } else {
                    const double theta = 0.5 * h / a[p][q];
                    t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0) t = -t;
                }
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * a[p][q];
                z[p] -= h;
                z[q] += h;
                d[p] -= h;
                d[q] += h;
                a[p][q] = 0.0;
                for (std::size_t j = 0; j < p; ++j) rotate(a[j][p], a[j][q], s, tau);
                for (std::size_t j = p + 1; j < q; ++j) rotate(a[p][j], a[j][q], s, tau);
                for (std::size_t j = q + 1; j < un; ++j) rotate(a[p][j], a[q][j], s, tau);
                for (std::size_t j = 0; j < un; ++j) rotate(eigenVectors[j][p], eigenVectors[j][q], s, tau);
            }
        }
        for (std::size_t i = 0; i < un; ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0;
        }
    }
    eigenValues = d;

    for (std::size_t i = 0; i + 1 < un; ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < un; ++j)
            if (eigenValues[j] >= eigenValues[best]) best = j;
        if (best == i) continue;
        std::swap(eigenValues[i], eigenValues[best]);
        for (std::size_t r = 0; r < un; ++r) std::swap(eigenVectors[r][i], eigenVectors[r][best]);
    }
}

} // namespace Numerix
