#pragma once

#include "iso/IsoIndexTriple.h"

#include <facetta/FacettaExport.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <ostream>

namespace Facetta {

// A regular lattice of cubes of one size over a box. Index triples count
// along z, y, x: point (i0, i1, i2) lies at min + (i2, i1, i0) * size; a cell
// is named by its corner with the smallest indices.
class FACETTA_EXPORT MCLattice {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Box3 = Numerix::AABBT<double, 3>;

    MCLattice() = default;
    MCLattice(const MCLattice&) = default;
    MCLattice& operator=(const MCLattice&) = default;
    virtual ~MCLattice() = default;

    void setInterval(double size) { mInterval = size; }
    double getInterval() const { return mInterval; }
    void setBox(const Box3& box);
    void expand(double margin);
    // Whole cells per axis around the same centre. A size of 0 gives no
    // cells; a negative or non-finite size, or a count beyond an int (a tiny
    // size over a large box), gives -9 and leaves the lattice unchanged.
    int fixVoxelNum();

    void getBox(Box3& box) const;
    void getVoxelNum(int* counts) const;
    void getLatticePoint(const IsoIndexTriple& t, Point3& point) const;
    void getCellCenter(const IsoIndexTriple& t, Point3& point) const;
    void getCellBox(const IsoIndexTriple& t, Box3& box) const;
    // Corner k of the cell, in the corner order of the case tables.
    void getCellCorners(const IsoIndexTriple& cell, IsoIndexTriple* corners) const;
    static int getNumberOfPieces(std::uint8_t c);

    friend FACETTA_EXPORT std::ostream& operator<<(std::ostream& os, const MCLattice& lattice);

private:
    double mInterval = 0.0;
    int mVxNumA[3] = {0, 0, 0};
    double mMinA[3] = {0.0, 0.0, 0.0};
    double mCenterA[3] = {0.0, 0.0, 0.0};
    double mMaxA[3] = {0.0, 0.0, 0.0};
};

} // namespace Facetta
