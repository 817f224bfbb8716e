#include <arbex/GeoPolylineArea.h>
#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplDomainI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplLatticeGraphI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplRouteSearcherI.h>
#include <arbex/TplVertexI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointContainerI.h>
#include <numerix/SandBoxLease.h>
#include <vectora/GeoPointI.h>

#include "operators/TplOperatorStatus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;
using Line = std::shared_ptr<Vectora::GeoTessellatedCurve>;

struct Boundary {
    TplBoundaryI* loop = nullptr;
    std::vector<TplEdgeI*> entries;
    std::vector<TplEdgeI*> members;
    std::vector<Numerix::EDirection> directions;
    std::vector<Line> lines; // keep the area's polylines alive
    Vectora::GeoPolylineArea area;
    std::vector<bool> split;
    std::set<int> crossings;
};

// What the call made, by id; on leaving, whatever is still temporary goes.
// Ids are resolved again each time: a removal may take parts with it.
class Made {
public:
    explicit Made(TopologicalManagerI& manager) : m_manager(manager) {}
    ~Made() {
        for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it)
            if (TplObjectI* object = m_manager.getTplObject(*it); object && object->isTemporary()) object->notifyRemove();
    }
    void add(TplObjectI* object) {
        if (object && std::find(m_ids.begin(), m_ids.end(), object->getId()) == m_ids.end())
            m_ids.push_back(object->getId());
    }
    void addEdge(TplEdgeI* edge) {
        add(edge);
        if (!edge) return;
        for (int end = 0; end < 2; ++end)
            if (TplVertexI* v = edge->getVertex(end == 1); v && v->isTemporary()) {
                add(v->getPoint());
                add(v);
            }
    }

private:
    TopologicalManagerI& m_manager;
    std::vector<int> m_ids;
};

// Keeps an edge made by the call, with its vertices and their points.
void keep(TplEdgeI& edge) {
    edge.fixTemporary();
    for (int end = 0; end < 2; ++end) {
        TplVertexI* v = edge.getVertex(end == 1);
        if (!v) continue;
        v->fixTemporary();
        if (TplPointI* p = v->getPoint()) p->fixTemporary();
    }
}

bool readHolder(const ResultPointContainerI& holder, int index, double& parameter, int& code) {
    double value[3] = {0, 0, 0};
    int kind = 0, count = 0, ids[4] = {0, 0, 0, 0};
    if (!holder.getPoint(index, value) || !holder.getInformation(index, kind, count, ids)) return false;
    parameter = value[0];
    code = ids[1];
    return true;
}

} // namespace

ETplReturn TopologicalOperator::trimFace(TplFaceI& face, TplEdgeI& trimmingEdge, int keptEdgeId, double tolerance,
                                         SandBox* box) {
    TopologicalManagerI& manager = face.getManager();
    Numerix::SandBoxScope pool(box);
    std::unique_ptr<ResultPointContainerI> ownHits(createResultPointContainer());
    std::unique_ptr<ResultPointContainerI> trimHits(createResultPointContainer());
    if (!ownHits || !trimHits) return eTplNoScratch;
    Made made(manager);

    // The kept edge: a uv member of this face.
    TplObjectI* keptObject = keptEdgeId >= 0 ? manager.getTplObject(keptEdgeId) : nullptr;
    if (!keptObject) return eTplMissingPart;
    if (dynamic_cast<TplDomainI*>(keptObject)) return eTplOutOfRange;
    TplEdgeI* kept = nullptr;
    if (auto* bundled = dynamic_cast<TplBundledEdgeI*>(keptObject)) {
        if (!bundled->getEdgeAssociatedWithFace(kept, face, nullptr) || !kept) return eTplOutOfRange;
    } else if (auto* plain = dynamic_cast<TplEdgeI*>(keptObject);
               plain && plain->getCellType() == eCellEdge && plain->getDimension() == 2) {
        kept = plain;
    } else {
        return eTplOutOfRange;
    }

    // Boundaries with their polyline areas.
    std::vector<TplBoundaryI*> loops;
    if (const ETplReturn s = face.getBoundaries(loops); s < 0) return s;
    if (loops.empty()) return eTplOutOfRange;
    std::vector<Boundary> boundaries(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        Boundary& b = boundaries[i];
        b.loop = loops[i];
        if (!b.loop) return eTplMissingPart;
        if (const ETplReturn s = b.loop->getEdges(b.entries, nullptr); s < 0) return s;
        const ETplReturn s = b.loop->getUVEdges(b.members, face.getId(), &b.directions);
        if (s < 0) return s;
        // Entries and members must pair up index by index.
        if (s > 0 || b.entries.size() != b.members.size()) return eTplOutOfRange;
        if (const ETplReturn v = TopologicalVerificationOperator::verifyBoundary(*b.loop, face, tolerance, false); v < 0)
            return v;
        for (std::size_t k = 0; k < b.members.size(); ++k) {
            Numerix::EDirection sense;
            Line line = b.members[k]->referTessellatedCurve(-1).lock();
            if (!line || !b.members[k]->getDirection(sense)) return eTplOtherFailure;
            b.lines.push_back(line);
            if (line->getPoints().size() >= 2) b.area.addBoundary(&line->getPoints(), sense != b.directions[k] ? 1 : 0);
        }
        b.area.build();
        b.split.assign(b.members.size(), false);
    }

    // Crossings of the members with the trimming edge.
    std::vector<int> globalCrossings;
    auto addGlobal = [&](int id) {
        if (id >= 0 && std::find(globalCrossings.begin(), globalCrossings.end(), id) == globalCrossings.end())
            globalCrossings.push_back(id);
    };
    std::vector<double> cuts;
    std::vector<Numerix::RangeT<double>> contacts;
    std::vector<TplEdgeI*> graphList;
    double keptLength = -1.0;
    ETplReturn status = eTplSuccess;
    for (Boundary& b : boundaries) {
        for (std::size_t k = 0; k < b.members.size(); ++k) {
            TplEdgeI* e = b.members[k];
            std::vector<std::pair<Numerix::RangeT<double>, Numerix::RangeT<double>>> ranges;
            if (const ETplReturn s = getRoughContactRanges(*e, trimmingEdge, tolerance, ranges); s < 0) return s;
            for (const auto& r : ranges) {
                const double lo = r.second.getLower() - tolerance, hi = r.second.getUpper() + tolerance;
                contacts.push_back(lo <= hi ? Numerix::RangeT<double>(lo, hi) : r.second);
            }
            status = get2DEdgeIntersectionPoint(*e, trimmingEdge, tolerance, Vectora::eParameter, *ownHits, *trimHits,
                                                &pool.get());
            if (status == eTplSuccess) {
                std::vector<double> splits;
                for (int h = 0; h < ownHits->getCount(); ++h) {
                    double t = 0;
                    int code = 0;
                    if (!readHolder(*ownHits, h, t, code)) return eTplOtherFailure;
                    if (code == 1) b.crossings.insert(e->getStartVertexId());
                    else if (code == 2) b.crossings.insert(e->getEndVertexId());
                    else splits.push_back(t);
                }
                for (int h = 0; h < trimHits->getCount(); ++h) {
                    double t = 0;
                    int code = 0;
                    if (!readHolder(*trimHits, h, t, code)) return eTplOtherFailure;
                    if (code == 0) cuts.push_back(t);
                }
                if (!splits.empty()) {
                    std::vector<TplEdgeI*> pieces;
                    std::vector<TplVertexI*> vertices;
                    if (const ETplReturn s = getSplitEdges(*e, splits, pieces, vertices); s < 0) return s;
                    for (TplEdgeI* piece : pieces) made.addEdge(piece);
                    b.split[k] = true;
                    for (TplVertexI* v : vertices) {
                        addGlobal(v->getId());
                        b.crossings.insert(v->getId());
                    }
                    if (e == kept) {
                        TplEdgeI* longest = nullptr;
                        for (TplEdgeI* piece : pieces) {
                            double length = 0;
                            if (const ETplReturn s = estimateRoughEdgeLength(*piece, length, &pool.get()); s < 0)
                                return s;
                            if (length > keptLength) {
                                keptLength = length;
                                longest = piece;
                            }
                        }
                        if (longest) kept = longest;
                    }
                    graphList.insert(graphList.end(), pieces.begin(), pieces.end());
                }
            }
            addGlobal(e->getStartVertexId());
            addGlobal(e->getEndVertexId());
        }
    }
    if (status > 0 || status == eTplInvalid) status = eTplSuccess;
    // Nothing to cut: the outer loop is not crossed, or the edge runs along it.
    if (boundaries[0].crossings.empty()) return status < 0 ? status : eTplSuccess;
    if (!contacts.empty()) {
        Numerix::MathematicalOperator::excludeDuplication(contacts);
        Numerix::RangeT<double> own;
        if (contacts.size() == 1) {
            if (!trimmingEdge.getParameterArea(own)) return eTplOtherFailure;
            if (contacts[0].getLower() <= own.getLower() && contacts[0].getUpper() >= own.getUpper())
                return eTplSuccess;
        }
    }

    // Trimming pieces inside the face, each offered twice.
    std::vector<TplEdgeI*> trimming;
    std::vector<TplVertexI*> trimVertices;
    if (cuts.empty()) {
        trimming.push_back(&trimmingEdge);
    } else {
        std::vector<TplEdgeI*> pieces;
        if (const ETplReturn s = getSplitEdges(trimmingEdge, cuts, pieces, trimVertices); s < 0) return s;
        for (TplEdgeI* piece : pieces) made.addEdge(piece);
        for (TplEdgeI* piece : pieces) {
            Numerix::RangeT<double> r;
            P3 mid(0, 0, 0);
            if (!piece->getParameterArea(r) || piece->evalPoint(0.5 * (r.getLower() + r.getUpper()), mid) < 0)
                return eTplOutOfRange;
            bool inside = boundaries[0].area.isInside(mid[0], mid[1]);
            for (std::size_t i = 1; inside && i < boundaries.size(); ++i)
                inside = !boundaries[i].area.isInside(mid[0], mid[1]);
            if (!inside) continue;
            TplEdgeI* copy = TopologicalFactory::cloneTplEdge(*piece, false, false, 0.01);
            if (!copy) return eTplNoScratch;
            copy->setTemporary();
            made.add(copy);
            trimming.push_back(piece);
            trimming.push_back(copy);
        }
    }
    trimVertices.push_back(trimmingEdge.getStartVertex());
    trimVertices.push_back(trimmingEdge.getEndVertex());

    // Trimming vertices near boundary vertices take their place.
    std::map<int, int> mapped;
    std::set<int> matchedBoundary;
    std::vector<P3> trimPoints(trimVertices.size());
    for (std::size_t t = 0; t < trimVertices.size(); ++t) {
        const Vectora::GeoPointI* g = trimVertices[t] ? getGeometry(*trimVertices[t]) : nullptr;
        if (!g || !g->getPoint(trimPoints[t])) trimVertices[t] = nullptr;
    }
    for (int id : globalCrossings) {
        auto* bv = dynamic_cast<TplVertexI*>(manager.getTplObject(id));
        const Vectora::GeoPointI* g = bv ? getGeometry(*bv) : nullptr;
        P3 at;
        if (!g || !g->getPoint(at) || matchedBoundary.count(id)) continue;
        for (std::size_t t = 0; t < trimVertices.size(); ++t) {
            if (!trimVertices[t] || mapped.count(trimVertices[t]->getId())) continue;
            const double dx = at[0] - trimPoints[t][0], dy = at[1] - trimPoints[t][1];
            if (dx * dx + dy * dy < tolerance * tolerance) {
                mapped[trimVertices[t]->getId()] = id;
                matchedBoundary.insert(id);
            }
        }
    }
    // The given trimming edge itself is not changed: a lone uncut edge is
    // offered through a copy when its ends need re-pointing.
    for (TplEdgeI*& e : trimming) {
        const bool needs = mapped.count(e->getStartVertexId()) || mapped.count(e->getEndVertexId());
        if (!needs) continue;
        if (e == &trimmingEdge) {
            e = TopologicalFactory::cloneTplEdge(trimmingEdge, false, false, 0.01);
            if (!e) return eTplNoScratch;
            e->setTemporary();
            made.add(e);
        }
        if (auto it = mapped.find(e->getStartVertexId()); it != mapped.end())
            e->setStartVertexReference(it->second, false, false);
        if (auto it = mapped.find(e->getEndVertexId()); it != mapped.end())
            e->setEndVertexReference(it->second, false, false);
    }
    if (trimming.size() == 1) {
        // An uncut edge also bounds both sides.
        TplEdgeI* copy = TopologicalFactory::cloneTplEdge(*trimming[0], false, false, 0.01);
        if (!copy) return eTplNoScratch;
        copy->setTemporary();
        made.add(copy);
        trimming.push_back(copy);
    }
    graphList.insert(graphList.end(), trimming.begin(), trimming.end());
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        if (i > 0 && boundaries[i].crossings.size() <= 1) continue;
        for (std::size_t k = 0; k < boundaries[i].members.size(); ++k)
            if (!boundaries[i].split[k]) graphList.push_back(boundaries[i].members[k]);
    }

    // Closed routes; the first through the kept edge.
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(graphList));
    std::unique_ptr<TplRouteSearcherI> searcher(TplRouteSearcherI::createRouteSearcher(manager));
    if (!graph || !searcher) return eTplNoScratch;
    for (TplEdgeI* e : graphList) {
        double length = 0;
        if (const ETplReturn s = estimateRoughEdgeLength(*e, length, &pool.get()); s < 0) return s;
        if (const ETplReturn s = searcher->setEdgeWeight(e->getId(), std::max(length, tolerance)); s < 0) return s;
    }
    std::vector<std::vector<int>> routes;
    const ETplReturn searched = searcher->searchLoops(*graph, graphList, routes);
    // The last seed's status says nothing about the loops found before it.
    if (searched < 0 && routes.empty()) return searched;
    const std::vector<int>* route = nullptr;
    for (const auto& r : routes)
        if (std::find(r.begin(), r.end(), kept->getId()) != r.end()) {
            route = &r;
            break;
        }
    if (!route) return eTplInvalid;

    // Bundled edges for the route's edges.
    std::unordered_map<int, int> bundleOf;
    for (const Boundary& b : boundaries)
        for (std::size_t k = 0; k < b.members.size(); ++k) bundleOf[b.members[k]->getId()] = b.entries[k]->getId();
    std::vector<TplEdgeI*> routeEdges;
    for (int id : *route) {
        auto* e = dynamic_cast<TplEdgeI*>(manager.getTplObject(id));
        if (!e) return eTplOtherFailure;
        routeEdges.push_back(e);
        if (bundleOf.count(id)) continue;
        TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(manager);
        if (!bundle) return eTplNoScratch;
        bundle->setTemporary();
        made.add(bundle);
        if (bundle->addEdgeAssociatedWithFace(*e, face, Numerix::eForward, false) < 0) return eTplOtherFailure;
        e->addReference(bundle->getId());
        bundleOf[id] = bundle->getId();
    }

    // One closed chain in the face's sense.
    std::vector<TplEdgeI*> chain;
    std::vector<Numerix::EDirection> directions;
    bool closed = false;
    if (const ETplReturn s = alignmentEdgesByConnectPoint(routeEdges, tolerance, chain, directions, closed, nullptr);
        s < 0)
        return s;
    if (!closed) return kTplWrongCellType;
    Numerix::ERotationType rotation;
    if (const ETplReturn s = getRotationType(chain, directions, rotation); s < 0) return s;
    const bool reversed = (face.getSide() == eFaceSideTop && rotation == Numerix::eClockwise) ||
                          (face.getSide() == eFaceSideRev && rotation == Numerix::eCounterClockwise);
    if (const ETplReturn s = TopologicalVerificationOperator::verifyCycle(chain, directions, tolerance, false); s < 0)
        return s;

    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(manager);
    if (!loop) return eTplNoScratch;
    loop->setTemporary();
    made.add(loop);
    for (std::size_t n = 0; n < chain.size(); ++n) {
        const std::size_t i = reversed ? chain.size() - 1 - n : n;
        auto* bundle = dynamic_cast<TplBundledEdgeI*>(manager.getTplObject(bundleOf.count(chain[i]->getId())
                                                                               ? bundleOf[chain[i]->getId()]
                                                                               : -1));
        TplEdgeI* member = nullptr;
        int orientation = 0;
        if (!bundle || !bundle->getEdgeAssociatedWithFace(member, face, &orientation) || member != chain[i])
            return eTplOtherFailure;
        int use = orientation != static_cast<int>(directions[i]) ? 1 : 0;
        if (reversed) use = 1 - use;
        if (loop->addEdge(*bundle, static_cast<Numerix::EDirection>(use), true) < 0) return eTplOtherFailure;
    }
    if (const ETplReturn s = TopologicalVerificationOperator::verifyBoundary(*loop, face, tolerance, false); s < 0)
        return s;
    // Keep what the new loop uses; the rest goes with the other temporaries.
    loop->fixTemporary();
    for (TplEdgeI* e : chain) {
        keep(*e);
        if (TplObjectI* bundle = manager.getTplObject(bundleOf[e->getId()])) bundle->fixTemporary();
    }
    return face.replaceBoundary(0, *loop, false);
}

} // namespace Arbex
