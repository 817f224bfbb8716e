#pragma once

namespace Facetta {

// A point of three doubles shared by the simplifier and the remesher.
struct MeshToolPointS {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    MeshToolPointS() = default;
    MeshToolPointS(double px, double py, double pz) : x(px), y(py), z(pz) {}
    // Zero when there is no array.
    explicit MeshToolPointS(const double* p) {
        if (p) {
            x = p[0];
            y = p[1];
            z = p[2];
        }
    }
    MeshToolPointS(const MeshToolPointS&) = default;
    MeshToolPointS& operator=(const MeshToolPointS&) = default;
};

} // namespace Facetta
