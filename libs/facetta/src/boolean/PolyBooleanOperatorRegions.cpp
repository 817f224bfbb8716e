// Regions of the two divided meshes and the rules that decide which ones the
// boolean keeps.
#include "boolean/BooleanAssembly.h"
#include "boolean/PolyBooleanOperator.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = PolyBooleanOperator::Point3;

struct RegionPairHash {
    std::size_t operator()(const std::pair<std::int32_t, std::int32_t>& p) const noexcept {
        const std::uint64_t h = 5381ull * (5381ull + static_cast<std::uint64_t>(static_cast<std::int64_t>(p.first))) +
                                static_cast<std::uint64_t>(static_cast<std::int64_t>(p.second));
        return static_cast<std::size_t>(h);
    }
};
using RegionPairs = std::unordered_set<std::pair<std::int32_t, std::int32_t>, RegionPairHash>;

bool inRange(std::int32_t id, std::size_t size) { return id >= 0 && static_cast<std::size_t>(id) < size; }

std::int32_t regionOf(const MeshRegionsS& mesh, std::int32_t face) {
    return inRange(face, mesh.faceRegion.size()) ? mesh.faceRegion[static_cast<std::size_t>(face)] : -1;
}

bool isKept(const MeshRegionsS& mesh, std::int32_t face) {
    const std::int32_t r = regionOf(mesh, face);
    return inRange(r, mesh.states.size()) && mesh.states[static_cast<std::size_t>(r)].keep;
}

// A face without a normal (out of range) faces nowhere.
Point3 normalOf(const std::vector<Point3>& normals, std::int32_t face) {
    return inRange(face, normals.size()) ? normals[static_cast<std::size_t>(face)] : Point3{0.0, 0.0, 0.0};
}

const std::vector<std::int32_t>& facesAround(const MeshRegionsS& mesh, std::int32_t segment) {
    static const std::vector<std::int32_t> none;
    return inRange(segment, mesh.incidence.size()) ? mesh.incidence[static_cast<std::size_t>(segment)] : none;
}

// The face of the list whose normal is closest to the reference; the first of
// equal maxima.
std::int32_t bestAligned(const std::vector<std::int32_t>& faces, const std::vector<Point3>& normals,
                         const Point3& reference) {
    std::int32_t best = -1;
    double bestDot = -std::numeric_limits<double>::infinity();
    for (std::int32_t f : faces) {
        const double d = normalOf(normals, f).dot(reference);
        if (best < 0 || d > bestDot) {
            best = f;
            bestDot = d;
        }
    }
    return best;
}

std::int32_t firstOtherRegion(const MeshRegionsS& mesh, const std::vector<std::int32_t>& faces, std::int32_t region) {
    for (std::int32_t f : faces)
        if (const std::int32_t r = regionOf(mesh, f); r != region) return r;
    return -1;
}

// Regions of one mesh with their corner counts and initial keep flags.
void classifyMesh(const PolyOverlayS& overlay, const FaceEdgeIds& edges, const SegmentTableS& segments,
                  const std::vector<int>& sides, MeshRegionsS& out) {
    std::vector<std::int32_t> faceIds;
    overlay.getAllFaceIds(faceIds); // an unlistable mesh just has no regions

    out.incidence.assign(static_cast<std::size_t>(segments.getNumberOfSegments()), {});
    for (std::int32_t f : faceIds) {
        if (!inRange(f, edges.size())) continue;
        for (std::int32_t s : edges[static_cast<std::size_t>(f)])
            if (inRange(s, out.incidence.size())) out.incidence[static_cast<std::size_t>(s)].push_back(f);
    }
    collectRegions(faceIds, overlay, edges, out.incidence, segments, out.regions);

    out.states.assign(out.regions.size(), PolyBooleanRegionS{});
    out.faceRegion.assign(static_cast<std::size_t>(std::max(overlay.getNumberOfFaces(), 0)), -1);
    // A corner counts for the first region that reaches it; appended vertices never count.
    std::vector<bool> counted(static_cast<std::size_t>(std::max(overlay.pointCount, 0)), false);
    for (std::size_t i = 0; i < out.regions.size(); ++i) {
        PolyBooleanRegionS& state = out.states[i];
        for (std::int32_t f : out.regions[i]) {
            if (inRange(f, out.faceRegion.size())) out.faceRegion[static_cast<std::size_t>(f)] = static_cast<std::int32_t>(i);
            const PolygonFaceS face = overlay.getFace(f);
            const int cornerCount = face.mVtxId[3] != face.mVtxId[2] ? 4 : 3;
            for (int c = 0; c < cornerCount; ++c) {
                const std::int32_t v = face.mVtxId[c];
                if (!inRange(v, counted.size()) || counted[static_cast<std::size_t>(v)]) continue;
                counted[static_cast<std::size_t>(v)] = true;
                const int side = inRange(v, sides.size()) ? sides[static_cast<std::size_t>(v)] : -1;
                if (side == 0)
                    ++state.insideCount;
                else if (side == 1)
                    ++state.outsideCount;
            }
        }
        // The corners vote. A corner is judged against the plane of one
        // crossing face; near a fold of the other surface a corner beyond
        // the face's edge can lie behind that plane and still be outside, so
        // one stray vote must not overturn a region that all others place.
        state.keep = state.outsideCount > state.insideCount;
    }
}

void setKeep(MeshRegionsS& mesh, std::int32_t region, bool keep) {
    if (inRange(region, mesh.states.size())) mesh.states[static_cast<std::size_t>(region)].keep = keep;
}

void invertAll(MeshRegionsS& mesh) {
    for (PolyBooleanRegionS& state : mesh.states) state.keep = !state.keep;
}

} // namespace

void collectRegions(const std::vector<std::int32_t>& faceIds, const PolyOverlayS& overlay,
                    const FaceEdgeIds& faceEdgeIds, const std::vector<std::vector<std::int32_t>>& incidence,
                    const SegmentTableS& segments, std::vector<std::vector<std::int32_t>>& regions) {
    regions.clear();
    std::vector<bool> visited(static_cast<std::size_t>(std::max(overlay.getNumberOfFaces(), 0)), false);
    std::vector<std::int32_t> frontier, next;
    for (std::int32_t seed : faceIds) {
        if (!inRange(seed, visited.size()) || visited[static_cast<std::size_t>(seed)]) continue;
        visited[static_cast<std::size_t>(seed)] = true;
        std::vector<std::int32_t> region{seed};
        frontier.assign(1, seed);
        while (!frontier.empty()) {
            next.clear();
            for (std::int32_t f : frontier) {
                if (!inRange(f, faceEdgeIds.size())) continue;
                for (std::int32_t s : faceEdgeIds[static_cast<std::size_t>(f)]) {
                    // Intersection segments bound the regions, whatever other bits they carry.
                    if (!inRange(s, incidence.size()) ||
                        (inRange(s, segments.flags.size()) &&
                         (segments.flags[static_cast<std::size_t>(s)] & SegmentTableS::kIntersectionFlag) != 0))
                        continue;
                    for (std::int32_t g : incidence[static_cast<std::size_t>(s)]) {
                        if (!inRange(g, visited.size()) || visited[static_cast<std::size_t>(g)]) continue;
                        visited[static_cast<std::size_t>(g)] = true;
                        region.push_back(g);
                        next.push_back(g);
                    }
                }
            }
            frontier.swap(next);
        }
        regions.push_back(std::move(region));
    }
}

void PolyBooleanOperator::classifyRegions(int operation, const PolyOverlayS& overlayA,
                                          const std::vector<Point3>& normalsA, const FaceEdgeIds& edgesA,
                                          const SegmentTableS& segmentsA, const std::vector<int>& sidesA,
                                          const PolyOverlayS& overlayB, const std::vector<Point3>& normalsB,
                                          const FaceEdgeIds& edgesB, const SegmentTableS& segmentsB,
                                          const std::vector<int>& sidesB, const SegmentPairs& segmentPairs,
                                          MeshRegionsS& regionsA, MeshRegionsS& regionsB) {
    classifyMesh(overlayA, edgesA, segmentsA, sidesA, regionsA);
    classifyMesh(overlayB, edgesB, segmentsB, sidesB, regionsB);

    // Along the intersection a kept region on one side only marks its
    // partner on the other mesh: the region of the other mesh that continues
    // the surface, paired with the region of the own mesh across the seam.
    RegionPairs touching;
    for (const auto& [segmentA, segmentB] : segmentPairs) {
        const std::vector<std::int32_t>& aroundA = facesAround(regionsA, segmentA);
        const std::vector<std::int32_t>& aroundB = facesAround(regionsB, segmentB);
        int keptCount = 0;
        std::int32_t keptA = -1, keptB = -1;
        for (std::int32_t f : aroundA)
            if (isKept(regionsA, f)) {
                ++keptCount;
                keptA = f;
            }
        for (std::int32_t f : aroundB)
            if (isKept(regionsB, f)) {
                ++keptCount;
                keptB = f;
            }
        if (keptCount != 1) continue;
        if (keptB >= 0 && !aroundA.empty()) {
            const std::int32_t picked = bestAligned(aroundA, normalsA, normalOf(normalsB, keptB));
            const std::int32_t other = firstOtherRegion(regionsB, aroundB, regionOf(regionsB, keptB));
            touching.emplace(regionOf(regionsA, picked), other);
        } else if (keptA >= 0 && !aroundB.empty()) {
            const std::int32_t picked = bestAligned(aroundB, normalsB, normalOf(normalsA, keptA));
            const std::int32_t other = firstOtherRegion(regionsA, aroundA, regionOf(regionsA, keptA));
            touching.emplace(other, regionOf(regionsB, picked));
        }
    }

    switch (operation) {
    case 0:
        for (const auto& [a, b] : touching) setKeep(regionsA, a, true);
        break;
    case 1:
        invertAll(regionsB);
        for (const auto& [a, b] : touching) {
            setKeep(regionsA, a, false);
            setKeep(regionsB, b, false);
        }
        break;
    case 2:
        invertAll(regionsA);
        invertAll(regionsB);
        for (const auto& [a, b] : touching) setKeep(regionsA, a, true);
        break;
    default:
        break;
    }
}

} // namespace Facetta
