#pragma once

// Nearest point of a 3D segment to a query point, with a distance tolerance
// that lets a foot just beyond an end count as that end and an angle
// tolerance that decides whether such an end still counts as a perpendicular
// hit. Points and vectors are three doubles. Exported for the tests only.

#include <facetta/FacettaExport.h>

namespace Facetta {

// Nearest point p of [s0, s1] to q, its parameter t (0 at s0, 1 at s1), the
// end flag (1 when p is the nearer end reached without an accepted foot) and
// the distance. 0 found, 2 segment shorter than 1e-18 (p = s0), -1 for a null
// pointer.
FACETTA_EXPORT int getNearestPntOnSegment(const double* q, const double* s0, const double* s1, double tolerance,
                                          double angleTolerance, double* p, double& t, int& endFlag,
                                          double& distance);

// Accepts a foot inside the segment, or an end within the tolerance of a
// foot beyond it whose direction to q is within the angle tolerance of
// perpendicular to the chord. parameter: in, signed length from s0 along the
// chord; out, 0..1. 0 accepted, 1 rejected.
FACETTA_EXPORT int snapToSegmentEnd(const double* q, const double* s0, const double* s1, double tolerance,
                                    double angleTolerance, double* foot, double& parameter, double& distance);

// Angle between two vectors in radians (0 when it cannot be computed): 0, or
// -2 for a vector not longer than 1e-18.
FACETTA_EXPORT int getAngleOfVectors(const double* a, const double* b, double& angle);

} // namespace Facetta
