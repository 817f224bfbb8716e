#pragma once
// Plain-array inputs and outputs of the wrapping and UV benchmark, and the
// peers' runs behind them, so that VTK and CGAL each stay in a translation
// unit of their own.

#include <array>
#include <vector>

namespace wrapuvbench {

using Vec2 = std::array<double, 2>;
using Vec3 = std::array<double, 3>;
using Triangle = std::array<int, 3>;

struct Shape {
    std::vector<Vec3> points;
    std::vector<Triangle> faces;
};

// A cube lattice: corner, cell size and cells per axis.
struct Lattice {
    Vec3 origin{};
    double interval = 0.0;
    std::array<int, 3> cells{};
};

// Whether VTK is compiled in.
bool haveVtk();

// vtkSignedDistance from the shape's vertices and their normals (band of
// `radiusCells` cells) on the lattice, contoured at 0 by vtkFlyingEdges3D;
// returns the process CPU seconds of normals, sampling and contouring.
double vtkPointWrap(const Shape& shape, const Lattice& lattice, double radiusCells, Shape& result);

// vtkImplicitPolyDataDistance (exact signed distance to the triangles)
// sampled on every lattice point, contoured at 0 by vtkFlyingEdges3D;
// returns the process CPU seconds of sampling and contouring.
double vtkExactWrap(const Shape& shape, const Lattice& lattice, Shape& result);

// Whether CGAL (with Eigen) is compiled in.
bool haveCgal();

enum class CgalUv { Arap, Lscm };

// CGAL's parameterisation of the disc-like patch with its longest border;
// uv by vertex index, empty on failure. Returns the process CPU seconds of
// the parameterisation.
double cgalUv(const Shape& patch, CgalUv method, std::vector<Vec2>& uv);

} // namespace wrapuvbench
