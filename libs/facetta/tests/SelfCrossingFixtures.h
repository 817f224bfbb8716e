#pragma once

// Closed meshes with local self-crossings for the self-crossing remover and
// the driver's crossing checks: a latitude-longitude sphere in which equator
// vertices are slid along the equator past their neighbours, so that their
// faces fold over the faces next to them and cut through them.

#include "CleanerTestMeshes.h"

#include <facetta/PolyHedronI.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace sctest {

using cleanertest::Ids;
using cleanertest::Point3;
using cleanertest::Soup;

constexpr int kBands = 12;
constexpr int kSegments = 24;
constexpr int kEquator = kBands / 2;

// The sphere with the equator vertex of each listed column slid by `reach`
// column steps along the equator (it stays on the sphere).
inline Soup tangledSphere(const std::vector<int>& columns, double reach = 1.6) {
    const cleanertest::Sphere sphere(kBands, kSegments);
    Soup s = sphere.build();
    for (int column : columns) {
        const double phi = 2.0 * std::numbers::pi * (column + reach) / kSegments;
        s.points[static_cast<std::size_t>(sphere.at(kEquator, column))] = Point3(std::cos(phi), std::sin(phi), 0.0);
    }
    return s;
}

// Vertex id of the equator vertex of a column.
inline std::int32_t equatorVertex(int column) { return cleanertest::Sphere(kBands, kSegments).at(kEquator, column); }

} // namespace sctest
