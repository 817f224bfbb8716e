// Repair of an offset copy: the faces around bad vertices are removed region
// by region, the boundary loops of each region are bridged into one polygon
// and the polygon is zipped up with triangles from a seam inwards.
#include "operator/OffsetSteps.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <queue>
#include <unordered_map>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr int kZipWithoutLimitBelow = 10;
constexpr int kSeamPairs = 5;
constexpr double kSeamLengthFactor = 64.0; // (8 mean edges)^2
constexpr double kLimitGrowth = 1.25;

// Positions of polygon and loop vertices, read once each.
class PositionCache {
public:
    explicit PositionCache(const PolyHedronI& mesh) : m_mesh(mesh) {}

    bool read(std::int32_t v, Point3& p) {
        auto it = m_positions.find(v);
        if (it == m_positions.end()) {
            Point3 q;
            if (m_mesh.getCoordinatesOfPoint(v, q) != 0) return false;
            it = m_positions.emplace(v, q).first;
        }
        p = it->second;
        return true;
    }

    bool squaredDistance(std::int32_t a, std::int32_t b, double& d2) {
        Point3 p, q;
        if (!read(a, p) || !read(b, q)) return false;
        d2 = p.squaredDistance(q);
        return true;
    }

private:
    const PolyHedronI& m_mesh;
    std::unordered_map<std::int32_t, Point3> m_positions;
};

// Closest vertex pair of two loops, indices lower < upper.
struct BridgeRecord {
    double squaredDistance = 0.0;
    std::size_t lower = 0, upper = 0;
    std::int32_t lowerVertex = -1, upperVertex = -1;
};

bool closestPair(PositionCache& cache, const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b,
                 BridgeRecord& record) {
    bool first = true;
    for (std::int32_t s : a)
        for (std::int32_t t : b) {
            double d2 = 0.0;
            if (!cache.squaredDistance(s, t, d2)) return false;
            // The first pair in loop order wins ties.
            if (first || d2 < record.squaredDistance) {
                record.squaredDistance = d2;
                record.lowerVertex = s;
                record.upperVertex = t;
                first = false;
            }
        }
    return true;
}

bool names(const BridgeRecord& r, std::size_t loop) { return r.lower == loop || r.upper == loop; }

// After the loop at removed is gone from the group.
void renumberAbove(std::vector<BridgeRecord>& records, std::size_t removed) {
    for (BridgeRecord& r : records) {
        if (r.lower > removed) --r.lower;
        if (r.upper > removed) --r.upper;
    }
}

// loop A: ... t, x ...  becomes  ... t, u, (B after u ... B before u), u, t, x ...
void bridgeInto(std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b, std::int32_t t, std::int32_t u) {
    const auto at = std::find(a.begin(), a.end(), t);
    const auto from = std::find(b.begin(), b.end(), u);
    std::vector<std::int32_t> inserted;
    inserted.reserve(b.size() + 2);
    inserted.push_back(u);
    inserted.insert(inserted.end(), from + 1, b.end());
    inserted.insert(inserted.end(), b.begin(), from);
    inserted.push_back(u);
    inserted.push_back(t);
    a.insert(at + 1, inserted.begin(), inserted.end());
}

int bridgeGroup(PositionCache& cache, std::vector<std::vector<std::int32_t>> loops,
                std::vector<HolePolygon>& polygons) {
    // A loop left without vertices (all of it bad, on the mesh border) has
    // nothing to bridge to.
    loops.erase(std::remove_if(loops.begin(), loops.end(), [](const auto& l) { return l.empty(); }), loops.end());
    if (loops.empty()) return 0;
    std::vector<BridgeRecord> records;
    for (std::size_t a = 0; a < loops.size(); ++a)
        for (std::size_t b = a + 1; b < loops.size(); ++b) {
            BridgeRecord r;
            r.lower = a;
            r.upper = b;
            if (!closestPair(cache, loops[a], loops[b], r)) return -9;
            records.push_back(r);
        }
    while (!records.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < records.size(); ++i)
            if (records[i].squaredDistance < records[best].squaredDistance) best = i;
        const BridgeRecord taken = records[best];
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(best));
        if (taken.lowerVertex == taken.upperVertex) {
            // The loops touch: the shorter one is a hole of its own.
            const std::size_t alone =
                loops[taken.lower].size() < loops[taken.upper].size() ? taken.lower : taken.upper;
            polygons.emplace_back(loops[alone].begin(), loops[alone].end());
            loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(alone));
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [alone](const BridgeRecord& r) { return names(r, alone); }),
                          records.end());
            renumberAbove(records, alone);
            continue;
        }
        const std::size_t a = taken.lower, b = taken.upper;
        bridgeInto(loops[a], loops[b], taken.lowerVertex, taken.upperVertex);
        loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(b));
        // Per other loop K the nearer of (A, K) and (B, K) stays, as (A, K).
        std::vector<BridgeRecord> kept;
        kept.reserve(records.size());
        for (const BridgeRecord& r : records) {
            if (names(r, b)) continue;
            if (!names(r, a)) {
                kept.push_back(r);
                continue;
            }
            const std::size_t k = r.lower == a ? r.upper : r.lower;
            BridgeRecord merged = r;
            for (const BridgeRecord& s : records) {
                if (!names(s, b) || !names(s, k) || !(s.squaredDistance < r.squaredDistance)) continue;
                const std::int32_t onB = s.lower == b ? s.lowerVertex : s.upperVertex;
                const std::int32_t onK = s.lower == b ? s.upperVertex : s.lowerVertex;
                merged.squaredDistance = s.squaredDistance;
                merged.lowerVertex = a < k ? onB : onK;
                merged.upperVertex = a < k ? onK : onB;
            }
            kept.push_back(merged);
        }
        records.swap(kept);
        renumberAbove(records, b);
    }
    polygons.emplace_back(loops.front().begin(), loops.front().end());
    return 0;
}

} // namespace

int collectBadRegionLoops(const PolyHedronI& mesh, const std::set<std::int32_t>& badVertices,
                          std::vector<HoleLoopGroup>& groups) {
    std::set<std::int32_t> unassigned;
    std::vector<std::int32_t> faces;
    for (std::int32_t v : badVertices)
        if (mesh.getAdjacentFacesOfVertex(v, faces) == 0) unassigned.insert(faces.begin(), faces.end());

    // Regions: faces joined through shared vertices, breadth first from the
    // smallest face left.
    std::vector<std::vector<std::int32_t>> regions;
    std::vector<std::int32_t> corners;
    while (!unassigned.empty()) {
        std::vector<std::int32_t> region;
        std::queue<std::int32_t> queue;
        queue.push(*unassigned.begin());
        unassigned.erase(unassigned.begin());
        while (!queue.empty()) {
            const std::int32_t f = queue.front();
            queue.pop();
            region.push_back(f);
            if (mesh.getVerticesOfFace(f, corners, true) != 0) return -9;
            for (std::int32_t w : corners) {
                if (mesh.getAdjacentFacesOfVertex(w, faces) != 0) continue;
                for (std::int32_t g : faces)
                    if (unassigned.erase(g) != 0) queue.push(g);
            }
        }
        regions.push_back(std::move(region));
    }

    SubPolyS subPoly;
    subPoly.mMasterSP = const_cast<PolyHedronI*>(&mesh);
    std::vector<std::int32_t> ids;
    for (std::vector<std::int32_t>& region : regions) {
        subPoly.mFaceIds.swap(region);
        std::vector<std::unique_ptr<PolyLoopI>> loops;
        if (PolyHedronOperator::getOutLoops(loops, subPoly, nullptr, nullptr, false) != 0) return -9;
        HoleLoopGroup group;
        for (const auto& loop : loops) {
            if (!loop || !loop->getVertexIds(ids)) return -9;
            std::vector<std::int32_t> kept;
            kept.reserve(ids.size());
            for (std::int32_t v : ids)
                if (badVertices.count(v) == 0) kept.push_back(v);
            group.push_back(std::move(kept));
        }
        groups.push_back(std::move(group));
    }
    return 0;
}

int bridgeHoleLoops(const PolyHedronI& mesh, const std::vector<HoleLoopGroup>& groups,
                    std::vector<HolePolygon>& polygons) {
    PositionCache cache(mesh);
    for (const HoleLoopGroup& group : groups)
        if (bridgeGroup(cache, group, polygons) != 0) return -9;
    return 0;
}

int zipHolePolygon(const PolyHedronI& mesh, HolePolygon& polygon, std::vector<HoleTriangle>& triangles,
                   double squaredLimit) {
    PositionCache cache(mesh);
    while (polygon.size() >= 3) {
        const std::size_t n = polygon.size();
        if (n == 3) {
            triangles.push_back({polygon[0], polygon[1], polygon[2]});
            polygon.clear();
            return 0;
        }
        double p = 0.0, q = 0.0;
        if (!cache.squaredDistance(polygon.front(), polygon[n - 2], p) ||
            !cache.squaredDistance(polygon[1], polygon.back(), q))
            return -9;
        if (p > q) {
            if (q > squaredLimit) return 0;
            triangles.push_back({polygon.front(), polygon[1], polygon.back()});
            polygon.pop_front();
        } else {
            if (p > squaredLimit) return 0;
            triangles.push_back({polygon.back(), polygon.front(), polygon[n - 2]});
            polygon.pop_back();
        }
    }
    return 0;
}

int fillHolePolygon(const PolyHedronI& mesh, HolePolygon polygon, std::vector<HoleTriangle>& triangles) {
    if (polygon.size() < 3) return 0;  // nothing to fill
    PositionCache cache(mesh);
    auto d2 = [&](std::int32_t a, std::int32_t b, double& value) { return cache.squaredDistance(a, b, value); };

    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
        double value = 0.0;
        if (!d2(polygon[i], polygon[i + 1], value)) return -9;
        sum += std::sqrt(value);
    }
    const double mean = sum / static_cast<double>(polygon.size() - 1);
    const double s = mean * mean;

    // Seam clean-up: no seam may be longer than 8 mean edges.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        for (;;) {
            const std::size_t n = polygon.size();
            if (n <= 2) break;
            double seam = 0.0, fromFirst = 0.0, fromLast = 0.0;
            if (!d2(polygon.front(), polygon.back(), seam) || !d2(polygon[n - 2], polygon.front(), fromFirst) ||
                !d2(polygon[1], polygon.back(), fromLast))
                return -9;
            if (!(seam > kSeamLengthFactor * s)) break;
            if (fromFirst > fromLast) polygon.pop_front();
            else polygon.pop_back();
        }
        polygon.push_back(polygon.front());
        polygon.pop_front();
    }
    // A hole whose seams were all too long would stay open: that is a failed
    // fill, not an empty one.
    if (polygon.size() <= 2) return -9;

    // Without a usable edge length the limit could never grow: zip freely.
    const bool limited = s > 0.0 && std::isfinite(s);
    auto seamFits = [&](double b, bool& fits) {
        const std::size_t n = polygon.size();
        double smallest = 0.0, largest = 0.0;
        for (int k = 0; k < kSeamPairs; ++k) {
            double value = 0.0;
            if (!d2(polygon[static_cast<std::size_t>(k)], polygon[n - 1 - static_cast<std::size_t>(k)], value))
                return false;
            smallest = k == 0 ? value : std::min(smallest, value);
            largest = k == 0 ? value : std::max(largest, value);
        }
        fits = largest < b * s || largest < 2.0 * b * smallest;
        return true;
    };
    while (polygon.size() > 2) {
        if (!limited || polygon.size() < static_cast<std::size_t>(kZipWithoutLimitBelow))
            return zipHolePolygon(mesh, polygon, triangles);
        double b = 1.0;
        const std::size_t noted = triangles.size();
        for (;;) {
            bool fits = false;
            for (std::size_t r = 0; r < polygon.size(); ++r) {
                if (!seamFits(b, fits)) return -9;
                if (fits) break;
                polygon.push_back(polygon.front());
                polygon.pop_front();
            }
            const double limit = 2.0 * b * s;
            if (zipHolePolygon(mesh, polygon, triangles, limit) != 0) return -9;
            if (triangles.size() > noted) break;
            // Diagonals beyond every finite limit: nothing can be zipped.
            if (!std::isfinite(limit)) return -9;
            b *= kLimitGrowth;
        }
    }
    return 0;
}

int repairOffsetMesh(PolyHedronI& mesh, const std::set<std::int32_t>& badVertices) {
    PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return -9;
    std::vector<HoleLoopGroup> groups;
    if (collectBadRegionLoops(mesh, badVertices, groups) != 0) return -9;

    std::vector<std::int32_t> faces;
    for (std::int32_t v : badVertices) {
        if (mesh.getAdjacentFacesOfVertex(v, faces) != 0) return -9;
        for (std::int32_t f : faces)
            if (mesh.isEffectiveFace(f) && mesh.deleteFace(f, false, nullptr, true) != 0) return -9;
        if (cloud->deletePoint(v, true) != 0) return -9;
    }

    std::vector<HolePolygon> polygons;
    if (bridgeHoleLoops(mesh, groups, polygons) != 0) return -9;
    std::vector<HoleTriangle> triangles;
    for (const HolePolygon& polygon : polygons)
        if (fillHolePolygon(mesh, polygon, triangles) != 0) return -9;

    std::vector<std::int32_t> corners(3);
    for (const HoleTriangle& t : triangles) {
        // A triangle across a bridge may repeat a corner; it has no area.
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
        corners.assign(t.begin(), t.end());
        std::int32_t face = -1;
        if (mesh.createFace(corners, face, -1) != 0) return -9;
    }
    return 0;
}

} // namespace Facetta
