#include "isosurface/MCLattice.h"

#include "isosurface/MCTables.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace Facetta {

void MCLattice::setBox(const Box3& box) {
    for (int a = 0; a < 3; ++a) {
        mMinA[a] = box.getMin()[a];
        mMaxA[a] = box.getMax()[a];
        mCenterA[a] = (mMinA[a] + mMaxA[a]) / 2.0;
    }
}

void MCLattice::expand(double margin) {
    for (int a = 0; a < 3; ++a) {
        mMinA[a] -= margin;
        mMaxA[a] += margin;
    }
}

int MCLattice::fixVoxelNum() {
    if (!(mInterval >= 0.0) || !std::isfinite(mInterval)) return -9;
    int counts[3] = {0, 0, 0};
    if (mInterval > 0.0) {
        for (int a = 0; a < 3; ++a) {
            const double n = std::ceil((mMaxA[a] - mMinA[a]) / mInterval);
            // The lattice has n + 1 points along the axis, and they are ints too.
            if (!(n >= 0.0) || n >= static_cast<double>(INT_MAX - 1)) return -9;
            counts[a] = static_cast<int>(n);
        }
    }
    for (int a = 0; a < 3; ++a) {
        mVxNumA[a] = counts[a];
        const double half = counts[a] * mInterval / 2.0;
        mMinA[a] = mCenterA[a] - half;
        mMaxA[a] = mCenterA[a] + half;
    }
    return 0;
}

void MCLattice::getBox(Box3& box) const { box.set(Point3(mMinA[0], mMinA[1], mMinA[2]), Point3(mMaxA[0], mMaxA[1], mMaxA[2])); }

void MCLattice::getVoxelNum(int* counts) const {
    for (int a = 0; a < 3; ++a) counts[a] = mVxNumA[a];
}

void MCLattice::getLatticePoint(const IsoIndexTriple& t, Point3& point) const {
    point = Point3(mMinA[0] + t.k * mInterval, mMinA[1] + t.j * mInterval, mMinA[2] + t.i * mInterval);
}

void MCLattice::getCellCenter(const IsoIndexTriple& t, Point3& point) const {
    getLatticePoint(t, point);
    for (int a = 0; a < 3; ++a) point[a] += mInterval / 2.0;
}

void MCLattice::getCellBox(const IsoIndexTriple& t, Box3& box) const {
    Point3 lo;
    getLatticePoint(t, lo);
    box.set(lo, Point3(lo[0] + mInterval, lo[1] + mInterval, lo[2] + mInterval));
}

void MCLattice::getCellCorners(const IsoIndexTriple& cell, IsoIndexTriple* corners) const {
    for (int k = 0; k < 8; ++k) {
        const int* o = MCTables::kCornerOffset[k];
        corners[k] = IsoIndexTriple{cell.i + o[2], cell.j + o[1], cell.k + o[0]};
    }
}

int MCLattice::getNumberOfPieces(std::uint8_t c) { return MCTables::pieces(c); }

std::ostream& operator<<(std::ostream& os, const MCLattice& l) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer,
                  "MCLattice [\n"
                  "  mInterval : %12.6lf\n"
                  "  mVxNumA   : %d %d %d\n"
                  "  mMinA     : %12.6lf %12.6lf %12.6lf\n"
                  "  mCenterA  : %12.6lf %12.6lf %12.6lf\n"
                  "  mMaxA     : %12.6lf %12.6lf %12.6lf\n"
                  "  length    : %12.6lf %12.6lf %12.6lf\n"
                  "MCLattice ]",
                  l.mInterval, l.mVxNumA[0], l.mVxNumA[1], l.mVxNumA[2], l.mMinA[0], l.mMinA[1], l.mMinA[2],
                  l.mCenterA[0], l.mCenterA[1], l.mCenterA[2], l.mMaxA[0], l.mMaxA[1], l.mMaxA[2],
                  l.mMaxA[0] - l.mMinA[0], l.mMaxA[1] - l.mMinA[1], l.mMaxA[2] - l.mMinA[2]);
    return os << buffer;
}

} // namespace Facetta
