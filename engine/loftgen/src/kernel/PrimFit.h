// Primitive shapes fitted to point sets: planes and cylinders from points with
// normals (normal frame, circle cross-section), circles and spheres by Pratt's
// algebraic fit, the local extents of points on a primitive and the mean
// distance and normal-angle deviations of points from it. Angles in degrees.
//
// Operations that average over the points or take their centroid return 1
// when n < 1 and leave their outputs cleared; no other status of theirs is 1.
#pragma once

#include <cstdint>

// Shared head, then the fields of each kind. A field not named for a kind is
// not read or written by that kind's operations.
//   plane:    axis0 X, axis1 Y, axis2 unit normal (right-handed), origin the
//             centroid; umin..vmax local extent, dist mean distance.
//   cylinder: axis0 the axis, axis1 second radial axis, axis2 first radial
//             axis (mean normal), origin on the axis; radius, hmin/hmax axial
//             extent, full, amin/amax angle from axis1 towards axis2.
//   sphere:   axis0 X, axis1 Y, axis2 pole; origin the centre; radius, full,
//             amin/amax longitude from X towards Y, pmin/pmax polar angle.
//   cone:     cylinder head with origin at the apex; halfangle.
struct PrimShape {
    double axis0[3] = {0.0, 0.0, 0.0};
    double axis1[3] = {0.0, 0.0, 0.0};
    double axis2[3] = {0.0, 0.0, 0.0};
    double origin[3] = {0.0, 0.0, 0.0};
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0, dist = 0.0;
    double radius = 0.0;
    double hmin = 0.0, hmax = 0.0;
    std::int32_t full = 0;
    double amin = 0.0, amax = 0.0;
    double pmin = 0.0, pmax = 0.0;
    double halfangle = 0.0;
};

// Plane through the centroid with the normal of least spread, turned to the
// side of the summed normals. Status of mathPrincipalAxis (0); 1 when n < 1.
int pntsDefPlane(int n, const double* pnts, const double* nrms, int* defined, PrimShape* plane);
// Least and greatest local u (along axis0) and v (along axis1); n = 0 gives
// (1e100, -1e100). Returns 0.
int pntsMapLocalPlane(int n, const double* pnts, const double* origin, const PrimShape& frame,
                      double* urange, double* vrange);
// out[0] mean distance to the plane, out[1] mean normal angle. 0; 1 when n < 1.
int pntsEvalPlane2(int n, const double* pnts, const double* nrms, const PrimShape& plane, double* out);

// Eigen-frame of the normals' second moments: e0 mean normal direction, e2
// the direction most nearly perpendicular to all normals. Right-handed.
int pntsGenTrans(int n, const double* nrms, double* frame);
// Axis from the normals, radius and axis position from a circle fit of the
// cross-section. 0 (defined tells whether a cylinder was found); 1 n < 1;
// otherwise the circle fit's status.
int pntsDefCylinder(int n, const double* pnts, const double* nrms, int* defined, PrimShape* cyl);
// Axial extent and unwrapped angle range of the points. Returns 0.
int pntsMapCylinder(int n, const double* pnts, PrimShape* cyl);
// out[0] mean radial distance error, out[1] mean normal angle. 0; 1 when n < 1.
int pntsEvalCylinder2(int n, const double* pnts, const double* nrms, const PrimShape& cyl, double* out);
// frame: axis, then the axes the angle is measured from and towards.
int pntsMapLocalCylinder(int n, const double* pnts, const double* origin, const double* frame,
                         double* hrange, int* full, double* arange);
int pntsMapLocalCone(int n, const double* pnts, const double* origin, const double* frame,
                     double* hrange, int* full, double* arange);
// Shift (a multiple of -30 degrees) that makes the span of the angles least;
// min/max are those of the shifted angles. Returns 0.
int pntsCalcAngleRange(int n, const double* angles, double* shift, double* amin, double* amax);

// Pratt circle through 2D points: coefficients (A, B, C, D) of
// A (x^2 + y^2) + B x + C y + D = 0 scaled to B^2 + C^2 - 4AD = 1. Nearly
// straight points give radius 1e10 tangent to their best line. defined 0 when
// no real circle belongs to the fit. Status of mathEgnGenEq; 1 when n < 1.
int pntsDefCircle(int n, const double* pnts2d, int* defined, double* radius, double* centre,
                  double* coef);
// Pratt sphere; nearly flat points give radius 1e10 along the plane normal.
// Status of mathEgnGenEq or pntsCalcSphereProp; 1 when n < 1.
int pntsDefSphere(int n, const double* pnts, const double* nrms, int* defined, PrimShape* sph);
// Frame X, Y, Z: Z the mean normal, X the long direction of the points.
// 0; 1 when n < 1.
int pntsCalcSphereProp(int n, const double* pnts, const double* nrms, double* frame);
// Longitude range (unwrapped) and polar-angle range. Returns 0.
int pntsMapSphere(int n, const double* pnts, PrimShape* sph);
// out[0] mean radial distance error, out[1] mean normal angle. 0; 1 when n < 1.
int pntsEvalSphere2(int n, const double* pnts, const double* nrms, const PrimShape& sph, double* out);

// 2D principal axes: frame e1 (largest spread), e2 perpendicular with
// e1 x e2 >= 0. The sampled variant uses at most about 64 points (stride
// n / 64 + 1 above 64). 0; 1 when n < 1.
int mathPrincipalAxis2d(int n, const double* pnts2d, double* centroid, double* frame);
void mathPrincipalAxis2dAll(int n, const double* pnts2d, double* centroid, double* frame);
// One Jacobi rotation of a symmetric 2 x 2 matrix (S00, S01, S10, S11).
int mathEgnEq2(const double* mat, double* val, double* vec);
// Larger magnitude first, then a right-handed pair.
int mathSortEgnVec2(double* val, double* vec);
