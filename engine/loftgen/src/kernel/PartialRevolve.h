// Cylinder and cone pieces as exact rational surfaces: degree 1 along the
// axis, rational quadratic arcs of at most 60 degrees around it.
#pragma once

#include "kernel/PrimFit.h"
#include "kernel/Records.h"

// Frame rows: axes[0..2] the axis (local x), axes[3..5] the direction of
// angle 0, axes[6..8] that of 90 degrees; origin on the axis (the cone's
// apex). Angles in degrees about the axis, axial range along it from origin.
// done = 1 on success. 0, or the allocation, fill or transform status; 10
// when the angle span or the axial length is not positive (or not finite),
// or the cone's half-angle lies outside (0, 90) degrees.
int cagdCrePartialCylinderFrame(const double* origin, const double* axes, double radius, const double* angles,
                                const double* heights, int* done, Bsf* out);
int cagdCrePartialConeFrame(const double* origin, const double* axes, double halfAngle, const double* angles,
                            const double* heights, int* done, Bsf* out);
// The same from a fitted shape: axis0 the axis, axis1 angle 0, axis2 angle
// 90 degrees, origin on the axis (the apex); radius resp. halfangle (degrees).
int cagdCrePartialCylinder(const PrimShape& cyl, const double* angles, const double* heights, int* done, Bsf* out);
int cagdCrePartialCone(const PrimShape& cone, const double* angles, const double* heights, int* done, Bsf* out);
