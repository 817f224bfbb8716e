#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>

#include <cstdint>

namespace Facetta {

// A regular lattice of equal boxes centred on a bounding box. Along an axis
// where the threshold exceeds the requested size, one box covers the whole
// extent plus the threshold. An empty (inverted) box counts as zero extent.
class FACETTA_EXPORT Lattice {
public:
    Lattice(const Numerix::AABBT<double, 3>& box, const double* cellSize, double threshold);
    Lattice(const Lattice& other);
    Lattice& operator=(const Lattice& other);
    virtual ~Lattice();

    // False when some cell size is not a positive finite number or some count
    // does not fit an int; the counts are then all 0.
    bool isValid() const { return m_valid; }

    const double* getCellSize() const { return m_cellSize; }
    const std::int32_t* getCounts() const { return m_counts; }
    const double* getMinimum() const { return m_minimum; }
    const double* getCentre() const { return m_centre; }
    const double* getMaximum() const { return m_maximum; }
    // Product of the three counts (saturating); 0 when any count is 0.
    std::int64_t getNumberOfBoxes() const;
    // Box (k, j, i) along x, y, z.
    Numerix::AABBT<double, 3> getBox(std::int32_t k, std::int32_t j, std::int32_t i) const;

protected:
    double m_cellSize[3];
    std::int32_t m_counts[3];
    double m_minimum[3];
    double m_centre[3];
    double m_maximum[3];

private:
    bool m_valid = true;
};

} // namespace Facetta
