#pragma once

#include <numerix/PointT.h>

#include <array>
#include <vector>

namespace Valto {

// The per-trial state of the denoiser, one entry per vertex slot.
struct TensorField {
    using Point3 = Numerix::PointT<double, 3>;
    // Symmetric 3x3 as xx, yy, zz, xy, yz, xz.
    using Tensor6 = std::array<double, 6>;

    struct Vertex {
        Point3 position{0, 0, 0};
        Point3 normal{0, 0, 0};
        bool effective = false;
    };

    std::vector<Vertex> vertices;
    std::vector<Tensor6> tensors;
    // 1 / tan^2(angle / 2) - 1 of the feature angle.
    double saliency = 0.0;
};

} // namespace Valto
