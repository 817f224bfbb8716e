#pragma once
// The closed torus both sides of the tessellation benchmark build: a grid of
// bicubic Bezier patches whose poles lie on a torus; neighbouring patches
// share their border poles exactly.

#include <array>
#include <memory>
#include <vector>

namespace arbexbench {

struct TorusSpec {
    int around = 40; // patches around the main axis
    int tube = 25;   // patches around the tube
    double major = 3.0;
    double minor = 1.0;
    // The 16 poles of patch (a, b), v-major (j * 4 + i), u around the axis.
    std::array<std::array<double, 3>, 16> poles(int a, int b) const;
    int patchCount() const { return around * tube; }
};

struct MeshStats {
    std::size_t triangles = 0;
    double deviation = 0.0; // at triangle centroids and edge midpoints
};

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
// Open CASCADE's twin: the patches as faces, sewn into one shell.
class OcctTorus {
public:
    explicit OcctTorus(const TorusSpec& spec);
    ~OcctTorus();
    // Meshes the shell at the linear deflection (angular deflection loose)
    // on one thread; the triangles made.
    std::size_t mesh(double deflection);
    // The last mesh's triangles and deviation from their own patches.
    MeshStats measure() const;
    // Deviation of a mesh whose triangles name their patch.
    double deviation(const std::vector<std::array<double, 3>>& points, const std::vector<std::array<int, 3>>& triangles,
                     const std::vector<int>& patches) const;
    // The distance from the point to the sewn shell.
    double distance(const std::array<double, 3>& point) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
#endif

} // namespace arbexbench
