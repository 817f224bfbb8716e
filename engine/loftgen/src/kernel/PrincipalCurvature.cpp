#include "kernel/PrincipalCurvature.h"

#include <cmath>

int mathCalcPrincipalCurvature(const double* first, const double* second, double* normalCurv, double* hk,
                               double* principal, PrincipalDir* dir, double* discriminant) {
    const double E = first[0], F = first[1], G = first[2];
    const double L = second[0], M = second[1], N = second[2];
    normalCurv[0] = std::fabs(E) > 1e-30 ? L / E : 0.0;
    normalCurv[1] = std::fabs(G) > 1e-30 ? N / G : 0.0;
    const double g = E * G - F * F;
    double H = 0.0;
    double K = 0.0;
    if (std::fabs(g) > 1e-30) {
        K = (L * N - M * M) / g;
        H = (L * G + N * E - 2.0 * F * M) / (2.0 * g);
    }
    hk[0] = H;
    hk[1] = K;
    double k0 = 0.0;
    double k1 = 0.0;
    if (std::fabs(H * H - K) > 1e-30) {
        // |H^2 - K| is used: a slightly negative value from rounding at an
        // umbilic must not turn into NaN.
        const double s = std::sqrt(std::fabs(H * H - K));
        const double a = H + s;
        const double b = H - s;
        // Smaller magnitude first; on a tie H - s leads.
        if (std::fabs(a) < std::fabs(b)) {
            k0 = a;
            k1 = b;
        } else {
            k0 = b;
            k1 = a;
        }
    }
    principal[0] = k0;
    principal[1] = k1;
    for (int j = 0; j < 2; ++j) {
        const double k = principal[j];
        const double r = N - k * G;
        const double o = M - k * F;
        const double t = std::fabs(r) < 1e-6 ? 1e6 : -o / r;
        if (std::fabs(t) < 1.0) {
            dir[j].flag = 0;
            dir[j].slope = t;
        } else {
            dir[j].flag = 1;
            dir[j].slope = std::fabs(o) < 1e-6 ? 1e6 : -r / o;
        }
    }
    const double b = L * G + N * E - 2.0 * F * M;
    *discriminant = b * b - 4.0 * (L * N - M * M) * g;
    return 0;
}
