#pragma once

namespace Facetta::NearestGeometry {

// Nearest point of the segment a-b to q. Returns 1 at a, 2 at b, 0 between;
// writes the point and the distance.
int nearestOnSegment(const double* a, const double* b, const double* q, double* out, double& distance);

// Nearest point of the triangle a-b-c to q. position: 0 corner (corner = its
// index), 1 side (corner, corner2 = the side's ends), 2 interior. Returns the
// squared distance.
double nearestOnTriangle(const double* a, const double* b, const double* c, const double* q, double* out,
                         int& position, int& corner, int& corner2);

} // namespace Facetta::NearestGeometry
