#pragma once

// Meshes and progress sinks shared by the cleaning driver and hole step tests.

#include "NonManifoldFixtures.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace cleanertest {

using nmtest::Ids;
using nmtest::Point3;
using nmtest::Soup;

// A latitude-longitude sphere of unit radius, outward faces: poles 0 (north)
// and 1 (south), ring k (1 .. bands-1, from the north) holds the vertices
// 2 + (k - 1) * segments + j. Each quad of band k (between rings k and k+1,
// 1 <= k < bands-1) and column j is two triangles, faces 2 * (k * segments + j)
// and the next one when the caps are counted as band 0 and bands-1.
struct Sphere {
    int bands;
    int segments;
    Soup soup;
    // Quads (band, column) left out, which opens holes.
    std::set<std::pair<int, int>> removed;

    Sphere(int bandCount, int segmentCount) : bands(bandCount), segments(segmentCount) {
        soup.points.emplace_back(0.0, 0.0, 1.0);
        soup.points.emplace_back(0.0, 0.0, -1.0);
        for (int k = 1; k < bands; ++k) {
            const double theta = std::numbers::pi * k / bands;
            for (int j = 0; j < segments; ++j) {
                const double phi = 2.0 * std::numbers::pi * j / segments;
                soup.points.emplace_back(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                         std::cos(theta));
            }
        }
    }

    std::int32_t at(int ring, int column) const {
        return static_cast<std::int32_t>(2 + (ring - 1) * segments + (column % segments + segments) % segments);
    }

    // Leaves out a block of quads: height bands from band k, width columns
    // from column j (k >= 1 and k + height <= bands - 1: the caps stay whole).
    // A block of 1 x w quads opens a hole of 2 (w + 1) vertices.
    Sphere& cut(int k, int j, int height, int width) {
        for (int b = k; b < k + height; ++b)
            for (int c = j; c < j + width; ++c) removed.emplace(b, c % segments);
        return *this;
    }

    Soup build() const {
        Soup s;
        s.points = soup.points;
        for (int j = 0; j < segments; ++j) s.faces.push_back({0, at(1, j), at(1, j + 1)});
        for (int k = 1; k + 1 < bands; ++k)
            for (int j = 0; j < segments; ++j) {
                if (removed.count({k, j})) continue;
                const std::int32_t a = at(k, j), b = at(k + 1, j), c = at(k + 1, j + 1), d = at(k, j + 1);
                s.faces.push_back({a, b, c});
                s.faces.push_back({a, c, d});
            }
        for (int j = 0; j < segments; ++j) s.faces.push_back({1, at(bands - 1, j + 1), at(bands - 1, j)});
        return s;
    }
};

// A plate of n x n unit squares (two triangles each), vertex (x, y) at y * (n + 1) + x.
inline Soup plate(int n) {
    Soup s;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) s.points.emplace_back(x, y, 0.0);
    auto at = [n](int x, int y) { return static_cast<std::int32_t>(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            s.faces.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
            s.faces.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    return s;
}

// The 4 x 4 plate cut along y = 2 from x = 1 to x = 3: the squares below the
// cut use a copy (25) of the middle vertex (12), so the cut is a loop
// 11, 12, 13, 25 without area.
inline Soup slitPlate() {
    Soup s = plate(4);
    s.points.push_back(s.points[12]);
    for (std::size_t k : {2u * (1 * 4 + 1), 2u * (1 * 4 + 1) + 1, 2u * (1 * 4 + 2), 2u * (1 * 4 + 2) + 1})
        std::replace(s.faces[k].begin(), s.faces[k].end(), 12, 25);
    return s;
}

// The parts side by side with their own vertices (nothing is welded).
inline Soup apart(const std::vector<Soup>& parts) {
    Soup out;
    for (const Soup& part : parts) {
        const auto base = static_cast<std::int32_t>(out.points.size());
        out.points.insert(out.points.end(), part.points.begin(), part.points.end());
        for (Ids f : part.faces) {
            for (std::int32_t& v : f) v += base;
            out.faces.push_back(f);
        }
    }
    return out;
}

// Vertex counts of the mesh's boundary loops, ascending.
inline std::vector<int> boundaryLoopSizes(const Facetta::PolyHedronI& mesh) {
    std::vector<int> sizes;
    for (const auto& loop : mesh.getOutLoops()) sizes.push_back(loop->getNumberOfVertices());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// A progress sink driven by the test: it records the progress reports and
// asks to stop as the test says; it may also throw from checkStopRequest.
class TestSink final : public Facetta::PolyProgressManagerI {
public:
    void updateProgress(int percent) override {
        reports.push_back(percent);
        if (stopAfterReport) stop = true;
    }
    bool checkStopRequest() override {
        if (thrower) thrower();
        return stop;
    }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }

    std::vector<int> reports;
    bool stop = false;
    bool stopAfterReport = false;
    std::function<void()> thrower;
};

// Installs a sink as the process sink while it lives.
class SinkScope {
public:
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

} // namespace cleanertest
