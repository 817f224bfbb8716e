// Principal curvatures from the two fundamental forms of a surface.
#pragma once

#include <cstdint>

// Direction of a principal curvature in the parameter plane: flag 0 means
// (du, dv) = (1, slope), flag 1 means (slope, 1).
struct PrincipalDir {
    std::int32_t flag = 0;
    double slope = 0.0;
};

// first = (E, F, G), second = (L, M, N). Writes the normal curvatures L/E and
// N/G, (H, K), the principal curvatures (smaller magnitude first), their
// directions and the discriminant. Always 0.
int mathCalcPrincipalCurvature(const double* first, const double* second, double* normalCurv, double* hk,
                               double* principal, PrincipalDir* dir, double* discriminant);
