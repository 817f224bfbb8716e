#pragma once

// Fixtures of the segmentation tests: a box with a cylindrical boss whose
// faces carry the label of the primitive they lie on, and bent strips.

#include "PolyHedronTestSupport.h"

#include <cmath>
#include <set>
#include <vector>

namespace segtest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;

// Primitive labels of the box with a boss.
enum Label : int { eBottom = 0, eSide0 = 1, eSide3 = 4, eTopRing = 5, eWall = 6, eCap = 7, eLabelCount = 8 };

struct LabelledMesh {
    MeshPtr mesh;
    std::vector<int> labels; // by face id
};

// Box [-2, 2]^2 x [0, 1] with a cylinder of radius 1 and the height on its
// top, closed and outward oriented; rays at `segments` angles (a multiple of
// 8, so the box corners are vertices), `levels` rings up the cylinder wall.
inline LabelledMesh boxWithBoss(int segments = 32, int levels = 3, double height = 1.0) {
    const double pi = std::acos(-1.0);
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    LabelledMesh out;
    const int n = segments;
    auto ray = [&](int k) { return 2.0 * pi * k / n; };
    const auto bottomCentre = static_cast<std::int32_t>(points.size());
    points.emplace_back(0.0, 0.0, 0.0);
    const auto bottom = static_cast<std::int32_t>(points.size());
    for (int k = 0; k < n; ++k) {
        const double c = std::cos(ray(k)), s = std::sin(ray(k)), scale = 2.0 / std::max(std::abs(c), std::abs(s));
        points.emplace_back(c * scale, s * scale, 0.0);
    }
    const auto top = static_cast<std::int32_t>(points.size());
    for (int k = 0; k < n; ++k) points.emplace_back(points[static_cast<std::size_t>(bottom + k)][0],
                                                    points[static_cast<std::size_t>(bottom + k)][1], 1.0);
    const auto ring = static_cast<std::int32_t>(points.size());
    for (int l = 0; l <= levels; ++l)
        for (int k = 0; k < n; ++k) points.emplace_back(std::cos(ray(k)), std::sin(ray(k)), 1.0 + height * l / levels);
    const auto capCentre = static_cast<std::int32_t>(points.size());
    points.emplace_back(0.0, 0.0, 1.0 + height);

    auto add = [&](std::vector<std::int32_t> f, int label) {
        faces.push_back(std::move(f));
        out.labels.push_back(label);
    };
    auto at = [&](std::int32_t base, int k) { return base + (k % n); };
    auto rim = [&](int l, int k) { return ring + l * n + (k % n); };
    for (int k = 0; k < n; ++k) {
        // The side a ray interval lies on, counted from +x anticlockwise.
        const double middle = (k + 0.5) * 360.0 / n;
        const int side = static_cast<int>(std::fmod(middle + 45.0, 360.0) / 90.0);
        add({bottomCentre, at(bottom, k + 1), at(bottom, k)}, eBottom);
        add({at(bottom, k), at(bottom, k + 1), at(top, k + 1)}, eSide0 + side);
        add({at(bottom, k), at(top, k + 1), at(top, k)}, eSide0 + side);
        add({at(top, k), at(top, k + 1), rim(0, k + 1)}, eTopRing);
        add({at(top, k), rim(0, k + 1), rim(0, k)}, eTopRing);
        for (int l = 0; l < levels; ++l) {
            add({rim(l, k), rim(l, k + 1), rim(l + 1, k + 1)}, eWall);
            add({rim(l, k), rim(l + 1, k + 1), rim(l + 1, k)}, eWall);
        }
        add({capCentre, rim(levels, k), rim(levels, k + 1)}, eCap);
    }
    out.mesh = FacettaMeshTest::makeMesh(points, faces);
    return out;
}

// A strip of `squares` squares (two triangles each) bent around the z axis
// by `turn` radians; pieces of several strips side by side share no vertex.
inline void addBentStrip(std::vector<Point3>& points, std::vector<std::vector<std::int32_t>>& faces, int squares,
                         double turn, double z0) {
    const auto base = static_cast<std::int32_t>(points.size());
    for (int i = 0; i <= squares; ++i) {
        const double a = turn * i / squares;
        points.emplace_back(3.0 * std::cos(a), 3.0 * std::sin(a), z0);
        points.emplace_back(3.0 * std::cos(a), 3.0 * std::sin(a), z0 + 0.2);
    }
    for (int i = 0; i < squares; ++i) {
        const std::int32_t a = base + 2 * i, b = a + 2, c = a + 3, d = a + 1;
        faces.push_back({a, b, c});
        faces.push_back({a, c, d});
    }
}

inline MeshPtr bentStrips(const std::vector<int>& squares) {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    for (std::size_t i = 0; i < squares.size(); ++i) addBentStrip(points, faces, squares[i], 2.0, 1.0 * double(i));
    return FacettaMeshTest::makeMesh(points, faces);
}

// Every group holds faces of one label only, and each label is one group.
inline ::testing::AssertionResult groupsAreLabels(const std::vector<std::vector<long>>& groups,
                                                  const std::vector<int>& labels) {
    std::set<int> seen;
    for (const auto& g : groups) {
        if (g.empty()) return ::testing::AssertionFailure() << "an empty group";
        const int label = labels[static_cast<std::size_t>(g.front())];
        for (long f : g)
            if (labels[static_cast<std::size_t>(f)] != label)
                return ::testing::AssertionFailure() << "face " << f << " of label " << labels[static_cast<std::size_t>(f)]
                                                     << " in the group of label " << label;
        if (!seen.insert(label).second) return ::testing::AssertionFailure() << "label " << label << " split";
    }
    return ::testing::AssertionSuccess();
}

} // namespace segtest
