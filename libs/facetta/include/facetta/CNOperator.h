#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

// Curved triangles over point-normal data: a cubic Bezier triangle of ten
// control points (b300, b210, b120, b030, b201, b111, b021, b102, b012, b003;
// corners 0, 1, 2 at b300, b030, b003) whose edges are cubic Bezier curves.
//
// Edge rule: each end tangent lies in the end's tangent plane (side vector x
// normal), turned along the chord; the side vector is the mean or half
// difference of the two ends' side vectors, whichever is more nearly
// perpendicular to the sum of the normals. Tangent lengths come from the angles
// between chord and tangents, so a flat edge gets its inner points at one and
// two thirds of the chord. The centre point is the usual quadratic-precision
// choice: the six edge points over 4 minus the three corners over 6. Corners
// are interpolated, the patch normal at a corner is the given normal and flat
// input gives the flat triangle.
//
// Edge-end normals (mode 1): for each corner two extra normals, slot 0 used on
// the edge towards corner (i + 1) mod 3 and slot 1 towards (i + 2) mod 3,
// stored corner by corner (18 doubles). They carry a second normal where a
// corner lies on a crease. Stateless; safe from any thread.
class FACETTA_EXPORT CNOperator {
public:
    // Cubic Bezier point of four control points; 0.
    static int CNSeval(const double cp[4][3], double t, double* point);
    // Point and unit normal of the patch at (u, v, w); 0.
    static int CNPeval(const double cp[10][3], const double normals[3][3], const double* uvw, double* point,
                       double* normal);
    // Four control points of the edge curve from p0 to p1; 0.
    static int CNPsegment(const double* p0, const double* p1, const double* n0, const double* n1, int flag0,
                          int flag1, int mode, const double* v0, const double* v1, double cp[4][3]);
    // Ten control points of the patch; 0 or the first negative edge status.
    static int CNPpatch(const double corners[3][3], const double normals[3][3], const int* flags, int mode,
                        const double edgeNormals[3][2][3], double cp[10][3]);
    // Barycentric weights of the point projected onto the flat triangle, with
    // its location: 0 inside, 1 on edge line index (its first corner), 2 at
    // corner index, 3 outside. 0 located, 1 degenerate triangle or edge.
    static int CNPuvw(const double corners[3][3], const double* point, double tolerance, double* uvw, int& kind,
                      int& index);
    // Angle between two vectors in degrees; 0 when either nearly vanishes.
    static double CNPvecang(const double* a, const double* b);
};

} // namespace Facetta
