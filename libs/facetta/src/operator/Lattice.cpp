// Geometry of a regular box lattice over a bounding box.
#include <facetta/Lattice.h>

#include <cmath>
#include <limits>

namespace Facetta {

Lattice::Lattice(const Numerix::AABBT<double, 3>& box, const double* cellSize, double threshold) {
    for (int k = 0; k < 3; ++k) {
        const double lo = box.getMin()[k], hi = box.getMax()[k];
        // An empty box (no faces) has nothing to cover.
        double extent = hi - lo;
        if (!(extent >= 0.0)) extent = 0.0;
        const double requested = cellSize ? cellSize[k] : 0.0;
        m_cellSize[k] = threshold > requested ? extent + threshold : requested;
        m_centre[k] = (lo + hi) / 2.0;
        m_counts[k] = 0;
        const double size = m_cellSize[k];
        // A count beyond int, or a size that is not a positive finite number,
        // would leave the conversion below undefined.
        const double count = std::ceil(extent / size);
        if (!(size > 0.0) || !std::isfinite(size) || !std::isfinite(m_centre[k]) ||
            !(count <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
            m_valid = false;
        else
            m_counts[k] = static_cast<std::int32_t>(count);
    }
    if (!m_valid)
        for (int k = 0; k < 3; ++k) m_counts[k] = 0;
    for (int k = 0; k < 3; ++k) {
        const double half = m_counts[k] * m_cellSize[k] / 2.0;
        m_minimum[k] = m_centre[k] - half;
        m_maximum[k] = m_centre[k] + half;
    }
}

Lattice::Lattice(const Lattice& other) = default;
Lattice& Lattice::operator=(const Lattice& other) = default;
Lattice::~Lattice() = default;

std::int64_t Lattice::getNumberOfBoxes() const {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    std::int64_t n = 1;
    for (int k = 0; k < 3; ++k) {
        if (m_counts[k] <= 0) return 0;
        if (n > kMost / m_counts[k]) return kMost;  // saturates
        n *= m_counts[k];
    }
    return n;
}

Numerix::AABBT<double, 3> Lattice::getBox(std::int32_t k, std::int32_t j, std::int32_t i) const {
    const std::int32_t index[3] = {k, j, i};
    Numerix::AABBT<double, 3> box;
    for (int a = 0; a < 3; ++a) {
        box.getMin()[a] = m_minimum[a] + index[a] * m_cellSize[a];
        box.getMax()[a] = box.getMin()[a] + m_cellSize[a];
    }
    return box;
}

} // namespace Facetta
