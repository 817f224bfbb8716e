#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplVertexI.h>
#include <numerix/BVHNearestTracerT.h>
#include <vectora/GeoCurveI.h>

#include "bvh/TplPointTree.h"
#include "operators/TplPairingWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>

namespace Arbex {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Nearest maps of up to this many samples stay on the calling thread.
constexpr std::size_t kParallelSamples = 100;

// Appends count samples of the edge, evenly spaced by arc length along its
// cached polyline (ends excluded) and evaluated on its curve.
ETplReturn sampleEdge(TplEdgeI& edge, std::size_t count, std::vector<Point3>& out) {
    const std::shared_ptr<Vectora::GeoTessellatedCurve> polyline = edge.referTessellatedCurve(-1.0).lock();
    TplCurveI* curve = edge.getCurve();
    const Vectora::GeoCurveI* geometry = curve ? static_cast<const TplCurveI*>(curve)->getGeometry() : nullptr;
    if (!polyline || !geometry) return eTplMissingPart;
    const std::vector<Point3>& points = polyline->getPoints();
    const std::vector<double>& parameters = polyline->getParameters();
    const int components = polyline->getDimension() == 3 ? 3 : 2;
    std::vector<double> length(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        double squared = 0.0;
        for (int c = 0; c < components; ++c) {
            const double d = points[i][c] - points[i - 1][c];
            squared += d * d;
        }
        length[i] = length[i - 1] + std::sqrt(squared);
    }
    const double total = length.back();
    for (std::size_t k = 1; k <= count; ++k) {
        const double g = static_cast<double>(k) * total / static_cast<double>(count + 1);
        double t = parameters.front();
        if (points.size() > 1) {
            // The segment whose cumulative lengths enclose g; the last one
            // takes g at the very end.
            const auto above = std::upper_bound(length.begin(), length.end(), g);
            std::size_t e = static_cast<std::size_t>(above - length.begin());
            e = e == 0 ? 0 : std::min(e - 1, points.size() - 2);
            const double span = length[e + 1] - length[e];
            const double f = span > 0.0 ? (g - length[e]) / span : 0.0;
            t = (1.0 - f) * parameters[e] + f * parameters[e + 1];
        }
        Point3 p;
        if (geometry->evalPoint(t, p) < 0) return eTplOtherFailure;
        out.push_back(p);
    }
    return eTplSuccess;
}

ETplReturn sampleList(const std::vector<TplEdgeI*>& edges, std::size_t count, std::vector<Point3>& points) {
    points.reserve(edges.size() * count);
    for (TplEdgeI* edge : edges) {
        if (!edge) return eTplOutOfRange;
        const ETplReturn status = sampleEdge(*edge, count, points);
        if (status < 0) return status;
    }
    return eTplSuccess;
}

// For each query point the index of the nearest point of the tree, or -1.
void nearestMap(const std::vector<Point3>& queries, const TplPointTree& tree, std::vector<std::int64_t>& map) {
    map.assign(queries.size(), -1);
    runPairingRanges(queries.size(), kParallelSamples, [&](std::size_t begin, std::size_t end) {
        // A query object per range over the shared, read-only tree; a range
        // that runs out of memory leaves its entries at -1.
        try {
            Numerix::BVHNearestTracerT<double, 3> tracer;
            std::vector<Numerix::BVHNearestTracerT<double, 3>::Hit> hits;
            tracer.setResultContainer(&hits);
            tracer.setReportMode(1);
            tracer.setDistanceLimit(false);
            for (std::size_t i = begin; i < end; ++i) {
                hits.clear();
                tracer.setQueryPoint(queries[i]);
                if (tree.trace(tracer) != 0 || hits.empty() || hits.front().id < 0) continue;
                map[i] = hits.front().id;
            }
        } catch (...) {
        }
    });
}

double summedDistance(const std::vector<Point3>& a, std::size_t aFirst, const std::vector<Point3>& b,
                      std::size_t bFirst, std::size_t count, bool reverse) {
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const Point3& p = a[aFirst + k];
        const Point3& q = b[bFirst + (reverse ? count - 1 - k : k)];
        sum += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                         (p[2] - q[2]) * (p[2] - q[2]));
    }
    return sum;
}

} // namespace

ETplReturn TopologicalOperator::pairEdges(const std::vector<TplEdgeI*>& first, const std::vector<TplEdgeI*>& second,
                                          std::vector<std::pair<std::size_t, std::size_t>>& pairs,
                                          std::vector<std::size_t>* unpairedFirst,
                                          std::vector<std::size_t>* unpairedSecond, std::size_t sampleCount) {
    pairs.clear();
    const std::size_t s = sampleCount;
    std::vector<Point3> samples1, samples2;
    ETplReturn status = sampleList(first, s, samples1);
    if (status >= 0) status = sampleList(second, s, samples2);
    if (status < 0) return status;

    TplPointTree tree1(&samples1), tree2(&samples2);
    if (tree1.build(1) != 0 || tree2.build(1) != 0) return eTplOtherFailure;

    std::vector<std::int64_t> nearest1, nearest2;
    nearestMap(samples1, tree2, nearest1);
    nearestMap(samples2, tree1, nearest2);

    // Sample index to edge position: i·s to i·s + s − 1 belong to edge i.
    std::vector<bool> paired1(first.size(), false), paired2(second.size(), false);
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (nearest1[i * s] < 0) continue;
        const std::size_t k = static_cast<std::size_t>(nearest1[i * s]) / s;
        if (paired2[k]) continue;
        bool agreed = true;
        for (std::size_t j = 1; j < s && agreed; ++j) {
            const std::int64_t n = nearest1[i * s + j];
            agreed = n < 0 || static_cast<std::size_t>(n) / s == k;
        }
        for (std::size_t j = 0; j < s && agreed; ++j) {
            const std::int64_t n = nearest2[k * s + j];
            agreed = n < 0 || static_cast<std::size_t>(n) / s == i;
        }
        if (!agreed) continue;
        pairs.emplace_back(i, k);
        paired1[i] = true;
        paired2[k] = true;
    }

    std::vector<std::size_t> left1, left2;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (!paired1[i]) left1.push_back(i);
    for (std::size_t k = 0; k < second.size(); ++k)
        if (!paired2[k]) left2.push_back(k);
    if (left1.empty() || left2.empty()) {
        if (unpairedFirst) *unpairedFirst = left1;
        if (unpairedSecond) *unpairedSecond = left2;
        return eTplSuccess;
    }

    // Stable matching of the left-overs: the first edges propose.
    const std::size_t n1 = left1.size(), n2 = left2.size();
    std::vector<double> cost(n1 * n2);
    for (std::size_t a = 0; a < n1; ++a)
        for (std::size_t b = 0; b < n2; ++b) {
            const std::size_t pa = left1[a] * s, pb = left2[b] * s;
            cost[a * n2 + b] = std::min(summedDistance(samples1, pa, samples2, pb, s, false),
                                        summedDistance(samples1, pa, samples2, pb, s, true));
        }
    std::vector<std::vector<std::size_t>> preference(n1);
    for (std::size_t a = 0; a < n1; ++a) {
        preference[a].resize(n2);
        std::iota(preference[a].begin(), preference[a].end(), std::size_t{0});
        std::stable_sort(preference[a].begin(), preference[a].end(),
                         [&](std::size_t x, std::size_t y) { return cost[a * n2 + x] < cost[a * n2 + y]; });
    }
    constexpr std::int64_t kNone = -1;
    std::vector<std::int64_t> partner1(n1, kNone), choice(n1, 0), partner2(n2, kNone);
    const auto moveOn = [&](std::size_t a) {
        ++choice[a];
        if (choice[a] >= static_cast<std::int64_t>(n2)) choice[a] = kNone;
    };
    for (bool proposed = true; proposed;) {
        proposed = false;
        for (std::size_t a = 0; a < n1; ++a) {
            if (partner1[a] != kNone || choice[a] == kNone) continue;
            proposed = true;
            const std::size_t b = preference[a][static_cast<std::size_t>(choice[a])];
            const std::int64_t holder = partner2[b];
            if (holder == kNone) {
                partner1[a] = static_cast<std::int64_t>(b);
                partner2[b] = static_cast<std::int64_t>(a);
            } else if (cost[static_cast<std::size_t>(holder) * n2 + b] > cost[a * n2 + b]) {
                partner1[static_cast<std::size_t>(holder)] = kNone;
                moveOn(static_cast<std::size_t>(holder));
                partner1[a] = static_cast<std::int64_t>(b);
                partner2[b] = static_cast<std::int64_t>(a);
            } else {
                moveOn(a);
            }
        }
    }
    for (std::size_t a = 0; a < n1; ++a)
        if (partner1[a] != kNone) pairs.emplace_back(left1[a], left2[static_cast<std::size_t>(partner1[a])]);
    if (unpairedFirst) {
        unpairedFirst->clear();
        for (std::size_t a = 0; a < n1; ++a)
            if (partner1[a] == kNone) unpairedFirst->push_back(left1[a]);
    }
    if (unpairedSecond) {
        unpairedSecond->clear();
        for (std::size_t b = 0; b < n2; ++b)
            if (partner2[b] == kNone) unpairedSecond->push_back(left2[b]);
    }
    return eTplSuccess;
}

namespace {

struct MemberS {
    int faceId;
    int uvEdgeId;
    int direction;
};

// A bundled edge made for the breakup, removed again when the breakup fails.
void discardEdge(TopologicalManagerI& manager, TplBundledEdgeI& edge) {
    const int id = edge.getId();
    edge.dropAllRelations(true);
    edge.setStartVertexReference(-1, false, true);
    edge.setEndVertexReference(-1, false, true);
    if (!manager.isTemporary(id)) manager.setTemporary(id);
    manager.onRemove(id, false);
}

} // namespace

ETplReturn TopologicalOperator::breakupEdge(TplBundledEdgeI& edge, std::vector<int>* newIds, bool copyFaceUses) {
    if (newIds) newIds->clear();
    TopologicalManagerI& manager = edge.getManager();
    const int edgeId = edge.getId();
    std::vector<int> faceIds, uvEdgeIds, directions;
    edge.getAllRelations(faceIds, uvEdgeIds, &directions);
    if (faceIds.size() < 2) return eTplSuccess;
    std::vector<MemberS> members(faceIds.size());
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = {faceIds[i], uvEdgeIds[i], directions[i]};

    // Face uses are attribute records keyed by face id; free slots (key -1)
    // are not records.
    std::vector<int> useKeys;
    std::vector<TplEdgeI::Payload> usePayloads;
    if (copyFaceUses) {
        std::vector<int> keys;
        std::vector<TplEdgeI::Payload> payloads;
        const ETplReturn status = edge.getAttributes(keys, payloads);
        if (status < 0) return status;
        for (std::size_t i = 0; i < keys.size() && i < payloads.size(); ++i)
            if (keys[i] >= 0) {
                useKeys.push_back(keys[i]);
                usePayloads.push_back(payloads[i]);
            }
    }

    TplVertexI* ends[2] = {edge.getVertex(false), edge.getVertex(true)};
    TplBundledVertexI* bundledEnds[2] = {nullptr, nullptr};
    for (int e = 0; e < 2; ++e)
        if (ends[e] && ends[e]->getCellType() == eCellBundledVertex)
            bundledEnds[e] = dynamic_cast<TplBundledVertexI*>(ends[e]);

    // Every face that changes must resolve and have loops that resolve, so
    // that replacing the edge in it cannot fail half-way.
    std::vector<TplFaceI*> faces(members.size(), nullptr);
    for (std::size_t i = 1; i < members.size(); ++i) {
        faces[i] = dynamic_cast<TplFaceI*>(manager.getTplObject(members[i].faceId));
        if (!faces[i]) return eTplMissingPart;
        std::vector<int> loopEdges;
        const ETplReturn status = faces[i]->getEdges(loopEdges, nullptr, nullptr);
        if (status < 0) return status;
    }

    // Create and fill the new edges; they touch nothing else yet.
    std::vector<TplBundledEdgeI*> created;
    const auto fail = [&](ETplReturn status) {
        for (TplBundledEdgeI* made : created) discardEdge(manager, *made);
        return status;
    };
    for (std::size_t i = 1; i < members.size(); ++i) {
        TplBundledEdgeI* made = TopologicalFactory::createTplBundledEdge(manager);
        if (!made) return fail(eTplNoScratch);
        created.push_back(made);
        for (std::size_t u = 0; u < useKeys.size(); ++u) {
            const ETplReturn status = made->setAttribute(useKeys[u], usePayloads[u], false);
            if (status < 0) return fail(status);
        }
        ETplReturn status = toTplReturnFromCellStatus(made->addEdgeAssociatedWithFace(
            members[i].uvEdgeId, members[i].faceId, static_cast<Numerix::EDirection>(members[i].direction), true));
        if (status < 0) return fail(status);
        if (ends[0]) {
            status = toTplReturnFromCellStatus(made->setStartVertexReference(ends[0]->getId(), false, true));
            if (status < 0) return fail(status);
        }
        if (ends[1]) {
            status = toTplReturnFromCellStatus(made->setEndVertexReference(ends[1]->getId(), false, true));
            if (status < 0) return fail(status);
        }
    }

    // Now the model changes; a step that still fails is undone in reverse.
    std::size_t registered[2] = {0, 0};
    std::size_t replaced = 0;
    bool reduced = false;
    const auto undo = [&](ETplReturn status) {
        for (std::size_t r = replaced; r-- > 0;) faces[r + 1]->replaceEdge(created[r]->getId(), edgeId);
        if (reduced) {
            edge.dropAllRelations(true);
            for (const MemberS& m : members)
                edge.addEdgeAssociatedWithFace(m.uvEdgeId, m.faceId, static_cast<Numerix::EDirection>(m.direction),
                                               true);
        }
        for (int e = 0; e < 2; ++e)
            for (std::size_t r = 0; r < registered[e]; ++r)
                bundledEnds[e]->removeVertexAssociatedWithEdge(created[r]->getId(), true);
        return fail(status);
    };
    for (int e = 0; e < 2; ++e) {
        if (!bundledEnds[e]) continue;
        for (TplBundledEdgeI* made : created) {
            const ETplReturn status =
                toTplReturnFromCellStatus(bundledEnds[e]->addVertexAssociatedWithEdge(made->getId(), e, true));
            if (status < 0) return undo(status);
            ++registered[e];
        }
    }
    reduced = true;
    ETplReturn status = toTplReturnFromCellStatus(edge.dropAllRelations(true));
    if (status >= 0)
        status = toTplReturnFromCellStatus(
            edge.addEdgeAssociatedWithFace(members[0].uvEdgeId, members[0].faceId,
                                           static_cast<Numerix::EDirection>(members[0].direction), true));
    if (status < 0) return undo(status);
    for (std::size_t i = 1; i < members.size(); ++i) {
        // Counted first: a face that fails part-way is put back as well.
        ++replaced;
        status = faces[i]->replaceEdge(edgeId, created[i - 1]->getId());
        if (status < 0) return undo(status);
    }
    if (newIds)
        for (TplBundledEdgeI* made : created) newIds->push_back(made->getId());
    return eTplSuccess;
}

} // namespace Arbex
