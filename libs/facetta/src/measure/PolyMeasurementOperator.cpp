#include <facetta/PolyMeasurementOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/MathematicalOperator.h>

#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kNoLevelCrossing = -19;
constexpr int kFieldTooShort = -20;
// The crossing points of one mesh edge are computed alike from both of its
// faces, so the ends of neighbouring pieces agree to the last bit.
constexpr double kChainTolerance = 1e-12;

struct Corner {
    std::int32_t id;
    double value;
    Point3 point;
};

// The point where the field equals the level on the edge (u, w), interpolated
// from the end with the smaller value; false when the edge does not reach the
// level or carries one value throughout.
bool crossing(const Corner& u, const Corner& w, double level, Point3& at) {
    if (u.value == w.value) return false;
    const Corner& lo = u.value < w.value ? u : w;
    const Corner& hi = u.value < w.value ? w : u;
    if (!(lo.value <= level && level <= hi.value)) return false;
    const double t = (level - lo.value) / (hi.value - lo.value);
    at = lo.point + t * (hi.point - lo.point);
    return true;
}

} // namespace

int PolyMeasurementOperator::getIsolines(PolyHedronI& mesh, const std::vector<double>& values, double level,
                                         std::vector<std::vector<Point3>>& polylines) {
    TraceScope trace("Facetta::PolyMeasurementOperator::getIsolines", TraceScope::EnterExit);
    trace.enter(L"values= %d level= %g", static_cast<int>(values.size()), level);
    polylines.clear();

    std::vector<std::int32_t> faceIds;
    const int listed = mesh.getAllIdOfFace(faceIds);
    if (listed < 0) {
        logAlways(eLogLevelFailure, L"PolyMeasurementOperator::getIsolines->getAllIdOfFace. status= %d", listed);
        return listed;
    }

    std::vector<Point3> segments;
    std::unordered_set<PolyEdgeS> levelEdges;
    for (const std::int32_t faceId : faceIds) {
        const PolygonFaceS& face = *mesh.getPointerOfFace(faceId);
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
            const std::int32_t id = face[k];
            if (id < 0 || static_cast<std::size_t>(id) >= values.size()) {
                logAlways(eLogLevelFailure, L"PolyMeasurementOperator::getIsolines: no value for vertex %d of face %d",
                          id, faceId);
                trace.exit(L"status= %d", kFieldTooShort);
                return kFieldTooShort;
            }
            c[k] = Corner{id, values[id], Point3(mesh.getPointerOfPoint(id))};
        }
        const bool on[3] = {c[0].value == level, c[1].value == level, c[2].value == level};
        const int onCount = int(on[0]) + int(on[1]) + int(on[2]);
        Point3 p, q;
        if (onCount == 3) continue;
        if (onCount == 2) {
            const int a = on[0] ? 0 : 1;
            const int b = on[2] ? 2 : 1;
            if (!levelEdges.insert(PolyEdgeS(c[a].id, c[b].id)).second) continue;
            segments.push_back(c[a].point);
            segments.push_back(c[b].point);
        } else if (onCount == 1) {
            const int v = on[0] ? 0 : (on[1] ? 1 : 2);
            const int u = v == 0 ? 1 : 0;
            const int w = v == 2 ? 1 : 2;
            if (!crossing(c[u], c[w], level, p)) continue;  // the face only touches the level at v
            segments.push_back(p);
            segments.push_back(c[v].point);
        } else {
            Point3 found[3];
            int count = 0;
            for (int k = 0; k < 3; ++k)
                if (crossing(c[k], c[(k + 1) % 3], level, found[count])) ++count;
            if (count != 2) continue;
            segments.push_back(found[0]);
            segments.push_back(found[1]);
        }
    }
    trace.info(L"segments= %d", static_cast<int>(segments.size() / 2));
    if (segments.empty()) {
        trace.exit(L"status= %d", kNoLevelCrossing);
        return kNoLevelCrossing;
    }

    std::vector<std::vector<int>> chains;
    std::vector<std::vector<Numerix::EDirection>> directions;
    const int chained =
        Numerix::MathematicalOperator::alignmentSegmentsByNearestPoint(segments, kChainTolerance, chains, directions);
    if (chained < 0) {
        logAlways(eLogLevelFailure,
                  L"PolyMeasurementOperator::getIsolines->alignmentSegmentsByNearestPoint. status= %d", chained);
        return ePolyStepFailed;
    }

    polylines.reserve(chains.size());
    for (std::size_t k = 0; k < chains.size(); ++k) {
        const std::vector<int>& chain = chains[k];
        if (chain.empty()) continue;
        if (k >= directions.size() || directions[k].size() != chain.size()) {
            polylines.clear();
            return ePolyStepFailed;
        }
        std::vector<Point3> line;
        line.reserve(chain.size() + 1);
        for (std::size_t s = 0; s < chain.size(); ++s) {
            const bool forward = directions[k][s] == Numerix::eForward;
            line.push_back(segments[2 * chain[s] + (forward ? 0 : 1)]);
        }
        const bool lastForward = directions[k].back() == Numerix::eForward;
        line.push_back(segments[2 * chain.back() + (lastForward ? 1 : 0)]);
        polylines.push_back(std::move(line));
    }
    trace.info(L"polylines= %d", static_cast<int>(polylines.size()));
    trace.exit(L"status= %d", 0);
    return ePolySuccess;
}

} // namespace Facetta
