#pragma once

namespace Vectora {

// Steps of the two-curve nearest-point iteration. Curve records hold the
// point, first and second derivative (9 doubles).
class CurvePairKernel {
public:
    // Foot step of point A on the curve of the record: c = (A - B).B',
    // step c / |B'|^2, error c^2 / |B'|^2; false when |B'|^2 < 1e-14.
    static bool computeFootStepOnCurve(int dimension, const double* a, const double* record, double& step,
                                       double& error);
    // Gradient and Hessian of half the squared distance |P1 - P2|^2:
    // g1, g2, H11, H12, H22.
    static void buildCurvePairNewtonSystem(int dimension, const double* record1, const double* record2,
                                           double* system);
    // Newton step (dt1, dt2), or the eigen-direction step when the Hessian
    // is not positive.
    static void computeCurvePairNewtonStep(int dimension, const double* record1, const double* record2,
                                           double* step);
};

} // namespace Vectora
