#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include <numerix/PointT.h>

namespace Facetta {

// Hash of a point by its exact coordinates: the sum, modulo 2^64, of the bit
// patterns of the three doubles. -0.0 hashes as 0.0 so that equal keys always
// share a bucket.
struct PointKeyHash {
    std::size_t operator()(const Numerix::PointT<double, 3>& p) const noexcept {
        std::uint64_t sum = 0;
        for (int i = 0; i < 3; ++i) sum += std::bit_cast<std::uint64_t>(p[i] == 0.0 ? 0.0 : p[i]);
        return static_cast<std::size_t>(sum);
    }
};

// Map from a point's exact coordinates to the index of its merged point.
using PointIndexMap = std::unordered_map<Numerix::PointT<double, 3>, int, PointKeyHash>;

} // namespace Facetta
