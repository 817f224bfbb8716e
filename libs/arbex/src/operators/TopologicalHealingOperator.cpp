#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalHealingOperator.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <vectora/GeoBoundaryRepairerI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>

#include "operators/TplOperatorTrace.h"

#include <memory>
#include <unordered_map>

namespace Arbex {

namespace {

// What one loop's repair will change: per member edge its new range and,
// where the repairer made one, its new curve.
struct LoopRepair {
    std::vector<TplEdgeI*> edges;
    std::vector<Numerix::RangeT<double>> oldRanges, newRanges;
    std::vector<std::unique_ptr<Vectora::GeoCurveI>> curves;
};

void traceFailure(LoggerI* log, int line, const wchar_t* text) {
    if (log) log->printLine(TplOperatorTrace::kTraceLevel, L"[line:%d] %s", line, text);
}

// Computes the repair of a loop that does not close; 8 when it closes.
ETplReturn planLoop(TplBoundaryI& loop, TplFaceI& face, const Vectora::GeoSurfaceI& surface, double tolerance,
                    Vectora::GeoBoundaryRepairerI& repairer, LoopRepair& plan, LoggerI* log) {
    std::vector<Numerix::EDirection> directions;
    if (const ETplReturn s = loop.getUVEdges(plan.edges, face.getId(), &directions); s < 0) {
        traceFailure(log, __LINE__, L"getBoundaries() was failed.");
        return s;
    }
    if (TopologicalVerificationOperator::verifyCycle(plan.edges, directions, face, tolerance, false) == eTplSuccess)
        return eTplManagerInformative;
    std::vector<Vectora::GeoCurveI*> curves;
    std::vector<int> reversed;
    for (std::size_t i = 0; i < plan.edges.size(); ++i) {
        TplEdgeI* edge = plan.edges[i];
        Vectora::GeoCurveI* curve = edge ? TopologicalOperator::getGeometry(*edge) : nullptr;
        if (!curve) {
            traceFailure(log, __LINE__, L"getGeometry() was failed.");
            return eTplMissingPart;
        }
        Numerix::RangeT<double> range;
        if (!edge->getParameterArea(range)) {
            traceFailure(log, __LINE__, L"getParameterArea() was failed.");
            return eTplMissingPart;
        }
        Numerix::EDirection sense;
        if (!edge->getDirection(sense)) {
            traceFailure(log, __LINE__, L"getDirection() was failed.");
            return eTplMissingPart;
        }
        curves.push_back(curve);
        plan.oldRanges.push_back(range);
        reversed.push_back(sense != directions[i] ? 1 : 0);
    }
    plan.newRanges = plan.oldRanges;
    if (repairer.execute(surface, curves, reversed, plan.newRanges, plan.curves, nullptr) < 0 ||
        plan.newRanges.size() != plan.edges.size()) {
        traceFailure(log, __LINE__, L"execute() was failed.");
        return eTplOtherFailure;
    }
    plan.curves.resize(plan.edges.size());
    return eTplSuccess;
}

bool sameRange(const Numerix::RangeT<double>& a, const Numerix::RangeT<double>& b) {
    return a.getLower() == b.getLower() && a.getUpper() == b.getUpper();
}

std::unique_ptr<Vectora::GeoBoundaryRepairerI> makeRepairer(double tolerance, ETplReturn& status, LoggerI* log) {
    auto repairer = Vectora::GeoBoundaryRepairerI::create();
    if (!repairer) {
        traceFailure(log, __LINE__, L"create() was failed.");
        status = eTplNoScratch;
        return nullptr;
    }
    repairer->enableCurveInsertion(false);
    if (!repairer->setDistanceTolerance(tolerance)) {
        traceFailure(log, __LINE__, L"setDistanceTolerance() was failed.");
        status = eTplOutOfRange;
        return nullptr;
    }
    status = eTplSuccess;
    return repairer;
}

// Members of a bundled edge on one face.
std::vector<int> membersOn(const TplBundledEdgeI& edge, int faceId) {
    std::vector<int> faceIds, edgeIds, result;
    edge.getAllRelations(faceIds, edgeIds, nullptr);
    for (std::size_t i = 0; i < faceIds.size(); ++i)
        if (faceIds[i] == faceId) result.push_back(edgeIds[i]);
    return result;
}

bool longEnough(TopologicalManagerI& manager, int edgeId) {
    auto* edge = dynamic_cast<TplEdgeI*>(manager.getTplObject(edgeId));
    Numerix::RangeT<double> range;
    return edge && edge->getParameterArea(range) && range.getUpper() - range.getLower() >= 1e-14;
}

ETplReturn fromCell(ETplReturn s) { return s < 0 ? toTplReturnFromCellStatus(static_cast<int>(s)) : s; }

} // namespace

ETplReturn TopologicalHealingOperator::healBoundary(TplFaceI& face, double tolerance) {
    TplOperatorTrace trace(L"Arbex::TopologicalHealingOperator::healBoundary", TplOperatorTrace::StatusForm::None);
    LoggerI* log = trace.logger();
    auto finish = [&](ETplReturn status) {
        if (log) log->printLine(TplOperatorTrace::kTraceLevel, L"status = %d", static_cast<int>(status));
        return trace.finish(status);
    };
    ETplReturn status = eTplSuccess;
    auto repairer = makeRepairer(tolerance, status, log);
    if (!repairer) return finish(status);
    const Vectora::GeoSurfaceI* surface = TopologicalOperator::getGeometry(face);
    if (!surface) {
        traceFailure(log, __LINE__, L"getGeometry() was failed.");
        return finish(eTplMissingPart);
    }
    std::vector<TplBoundaryI*> loops;
    if (const ETplReturn s = face.getBoundaries(loops); s < 0) {
        traceFailure(log, __LINE__, L"getBoundaries() was failed.");
        return finish(s);
    }
    // Every loop's repair is worked out before the first edge changes.
    std::vector<LoopRepair> plans;
    for (TplBoundaryI* loop : loops) {
        if (!loop) return finish(eTplMissingPart);
        LoopRepair plan;
        const ETplReturn s = planLoop(*loop, face, *surface, tolerance, *repairer, plan, log);
        if (s < 0) return finish(s);
        if (s == eTplSuccess) plans.push_back(std::move(plan));
        // The status of the last loop's member query is the answer.
        std::vector<TplEdgeI*> members;
        status = loop->getUVEdges(members, face.getId(), nullptr);
    }
    // New curve entities next; dropped again when one cannot be made.
    TopologicalManagerI& manager = face.getManager();
    std::vector<std::vector<TplCurveI*>> entities(plans.size());
    bool made = true;
    for (std::size_t p = 0; p < plans.size() && made; ++p) {
        entities[p].assign(plans[p].edges.size(), nullptr);
        for (std::size_t i = 0; i < plans[p].edges.size() && made; ++i) {
            if (!plans[p].curves[i]) continue;
            entities[p][i] = TopologicalFactory::createTplCurve(manager, std::move(plans[p].curves[i]));
            made = entities[p][i] != nullptr;
        }
    }
    if (!made) {
        for (auto& list : entities)
            for (TplCurveI* curve : list)
                if (curve) curve->notifyRemove();
        traceFailure(log, __LINE__, L"createTplCurve() was failed.");
        return finish(eTplMissingPart);
    }
    for (std::size_t p = 0; p < plans.size(); ++p) {
        for (std::size_t i = 0; i < plans[p].edges.size(); ++i) {
            TplEdgeI& edge = *plans[p].edges[i];
            if (TplCurveI* curve = entities[p][i]) {
                Numerix::EDirection sense;
                edge.getDirection(sense);
                if (edge.setCurveReference(*curve, sense, false, true) < 0) {
                    traceFailure(log, __LINE__, L"setCurveReference() was failed.");
                    return finish(eTplOtherFailure);
                }
            } else if (sameRange(plans[p].newRanges[i], plans[p].oldRanges[i])) {
                continue;
            }
            if (!edge.setParameterArea(plans[p].newRanges[i], true)) {
                traceFailure(log, __LINE__, L"setParameterArea() was failed.");
                return finish(eTplOtherFailure);
            }
        }
    }
    return finish(status);
}

ETplReturn TopologicalHealingOperator::healBoundary(TplBoundaryI& loop, TplFaceI& face, double tolerance) {
    std::vector<TplEdgeI*> members;
    std::vector<Numerix::EDirection> directions;
    if (const ETplReturn s = loop.getUVEdges(members, face.getId(), &directions); s < 0) return s;
    if (TopologicalVerificationOperator::verifyCycle(members, directions, face, tolerance, false) == eTplSuccess)
        return eTplManagerInformative;
    ETplReturn status = eTplSuccess;
    auto repairer = makeRepairer(tolerance, status, nullptr);
    if (!repairer) return status;
    const Vectora::GeoSurfaceI* surface = TopologicalOperator::getGeometry(face);
    if (!surface) return eTplMissingPart;
    LoopRepair plan;
    const ETplReturn s = planLoop(loop, face, *surface, tolerance, *repairer, plan, nullptr);
    if (s != eTplSuccess) return s;
    for (std::size_t i = 0; i < plan.edges.size(); ++i)
        if (plan.curves[i] && !plan.edges[i]->getCurve()) return eTplMissingPart;
    for (std::size_t i = 0; i < plan.edges.size(); ++i) {
        TplEdgeI& edge = *plan.edges[i];
        if (plan.curves[i]) {
            if (edge.getCurve()->setGeometry(std::move(plan.curves[i]), false) < 0) return eTplOtherFailure;
        } else if (sameRange(plan.newRanges[i], plan.oldRanges[i])) {
            continue;
        }
        if (!edge.setParameterArea(plan.newRanges[i], true)) return eTplOtherFailure;
    }
    return eTplSuccess;
}

ETplReturn TopologicalHealingOperator::removeClunchedEdges(TplFaceI& face, std::unordered_set<int>* removedIds) {
    LoggerI& logger = GetLogger(nullptr);
    LoggerI* log =
        logger.isEnabled(L"Arbex::TopologicalHealingOperator::removeClunchedEdges") ? &logger : nullptr;
    if (log)
        log->printLine(TplOperatorTrace::kTraceLevel, L"--- begin %s ---",
                       L"Arbex::TopologicalHealingOperator::removeClunchedEdges");
    if (removedIds) removedIds->clear();
    std::vector<TplBoundaryI*> loops;
    ETplReturn status = face.getBoundaries(loops);
    if (status < 0) {
        traceFailure(log, __LINE__, L"getBoundaries() was failed.");
        return status;
    }
    TopologicalManagerI& manager = face.getManager();
    const int faceId = face.getId();

    // First decide, loop by loop, what goes and what stays.
    struct LoopPlan {
        TplBoundaryI* loop;
        bool remove = false;
        std::vector<TplEdgeI*> entries;
        std::vector<Numerix::EDirection> directions;
        std::vector<bool> keep;
    };
    std::vector<LoopPlan> plans;
    for (TplBoundaryI* loop : loops) {
        if (!loop) return eTplMissingPart;
        LoopPlan plan{loop, false, {}, {}, {}};
        status = loop->getEdges(plan.entries, &plan.directions);
        if (status < 0) return status;
        auto properUse = [&](const TplEdgeI* entry, std::vector<int>& members) {
            const auto* bundled = dynamic_cast<const TplBundledEdgeI*>(entry);
            members = bundled ? membersOn(*bundled, faceId) : std::vector<int>{};
            return members.size() == 1 && longEnough(manager, members[0]);
        };
        std::vector<int> members;
        if (plan.entries.empty()) {
            plan.remove = true;
        } else if (plan.entries.size() == 1) {
            plan.remove = !properUse(plan.entries[0], members);
        } else {
            std::unordered_set<int> seen, kept;
            for (std::size_t i = 0; i < plan.entries.size(); ++i) {
                TplEdgeI* entry = plan.entries[i];
                if (!entry) return eTplMissingPart;
                if (kept.count(entry->getId())) {
                    plan.keep.push_back(false);
                    continue;
                }
                bool keep = properUse(entry, members);
                if (keep && i + 1 < plan.entries.size()) {
                    auto* member = dynamic_cast<TplEdgeI*>(manager.getTplObject(members[0]));
                    bool fresh = false;
                    for (int end = 0; end < 2 && member; ++end) {
                        const int v = member->getVertexId(end == 1);
                        if (v < 0 || !seen.count(v)) fresh = true;
                        if (v >= 0) seen.insert(v);
                    }
                    keep = fresh;
                }
                plan.keep.push_back(keep);
                if (keep) kept.insert(entry->getId());
            }
        }
        plans.push_back(std::move(plan));
    }
    // Then change the model.
    for (LoopPlan& plan : plans) {
        if (plan.remove) {
            plan.loop->notifyRemove();
            continue;
        }
        if (plan.entries.size() < 2) continue;
        if (const ETplReturn s = fromCell(plan.loop->removeAllEdges(true)); s < 0) return s;
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            TplEdgeI* entry = plan.entries[i];
            if (plan.keep[i]) {
                if (const ETplReturn s = fromCell(plan.loop->addEdge(*entry, plan.directions[i], true)); s < 0)
                    return s;
                continue;
            }
            // A repeated entry was kept earlier; only true drops give up
            // their members.
            bool keptElsewhere = false;
            for (std::size_t k = 0; k < plan.entries.size(); ++k)
                keptElsewhere = keptElsewhere || (plan.keep[k] && plan.entries[k] == entry);
            if (keptElsewhere) continue;
            if (auto* bundled = dynamic_cast<TplBundledEdgeI*>(entry)) {
                if (const ETplReturn s = fromCell(bundled->removeEdgesAssociatedWithFace(faceId, true)); s < 0)
                    return s;
            }
            if (removedIds) removedIds->insert(entry->getId());
        }
        std::vector<TplEdgeI*> members;
        std::vector<Numerix::EDirection> directions;
        status = plan.loop->getUVEdges(members, faceId, &directions);
        if (status < 0) return status;
        if (members.empty()) return eTplOtherFailure;
        for (std::size_t i = 0; i < members.size(); ++i) {
            TplEdgeI* next = members[(i + 1) % members.size()];
            const int vertex = members[i]->getVertexId(directions[i] == Numerix::eForward);
            const std::size_t n = (i + 1) % members.size();
            next->setVertexReference(directions[n] != Numerix::eForward, vertex, false, false);
        }
    }
    return status;
}

ETplReturn TopologicalHealingOperator::removeUVEdgesNotBelongBoundaries(std::vector<TplFaceI*>& faces) {
    ETplReturn failure = eTplSuccess;
    std::unordered_map<int, std::unordered_set<int>> used;
    for (TplFaceI* face : faces) {
        if (!face) continue;
        std::vector<int> ids;
        if (const ETplReturn s = face->getUVEdges(ids, nullptr, nullptr); s < 0) {
            if (failure == eTplSuccess) failure = s;
            continue;
        }
        used[face->getId()].insert(ids.begin(), ids.end());
    }
    if (used.empty()) return failure;
    // Every stray member is found before the first removal.
    std::vector<TplEdgeI*> strays;
    std::unordered_set<int> seen;
    for (TplFaceI* face : faces) {
        if (!face) continue;
        std::vector<TplEdgeI*> entries;
        if (const ETplReturn s = face->getEdges(entries, nullptr, nullptr); s < 0) {
            if (failure == eTplSuccess) failure = s;
            continue;
        }
        for (TplEdgeI* entry : entries) {
            auto* bundled = dynamic_cast<TplBundledEdgeI*>(entry);
            if (!bundled || bundled->getCellType() != eCellBundledEdge) continue;
            std::vector<int> faceIds, edgeIds;
            bundled->getAllRelations(faceIds, edgeIds, nullptr);
            for (std::size_t i = 0; i < faceIds.size(); ++i) {
                if (faceIds[i] == face->getId()) continue;
                auto it = used.find(faceIds[i]);
                if (it == used.end() || it->second.count(edgeIds[i])) continue;
                auto* stray = dynamic_cast<TplEdgeI*>(face->getManager().getTplObject(edgeIds[i]));
                if (stray && seen.insert(edgeIds[i]).second) strays.push_back(stray);
            }
        }
    }
    for (TplEdgeI* stray : strays) stray->notifyRemove();
    return failure;
}

} // namespace Arbex
