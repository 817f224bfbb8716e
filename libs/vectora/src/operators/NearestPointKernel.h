#pragma once

namespace Vectora {

class GeoCurveFunctionI;
class GeoSurfaceFunctionI;

// Shared steps of the nearest-point and intersection iterations. Records are
// plain arrays: a surface record holds S, Su, Sv, Suu, Suv, Svv (18 doubles),
// a curve-on-surface record the point, first and second derivative (9).
class NearestPointKernel {
public:
    // Point and derivatives up to the order (at most 2) of the curve that a
    // uv curve traces on a surface; the surface evaluation's status, a
    // failing evaluation's status, or -100 for an order above 2.
    static int evalCurveOnSurface(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface,
                                  double* record, double t, int order);

    // Part of P - S that lies in the tangent plane: w and e = |w|^2; false
    // when the normal Su x Sv vanishes.
    static bool computeSurfaceTangentialResidual(const double* point, const double* record, double* w, double& e);

    // Step along the eigenvector of H whose projection of the gradient is
    // larger, scaled by the inverse of its eigenvalue's magnitude.
    static void computeEigenDirectionStep(double g1, double g2, double h11, double h12, double h22, double* step);

    // Newton step of the squared distance |S - P|^2 with r = S - P; falls back
    // to the eigen-direction step when the Hessian is not positive.
    static void computeSurfaceNewtonStep(const double* r, const double* record, double* step);

    // Step and error of the parameter towards the line (P, d) with d a unit
    // direction, from the point X and tangent C' of a curve record.
    static void computeLineStepOnCurve(int dimension, const double* linePoint, const double* direction,
                                       const double* record, double& step, double& error);
};

} // namespace Vectora
