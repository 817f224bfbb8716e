// Faces that cross each other (PolyHedronOperator::checkSelfIntersection,
// hasIntersection).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubPolyS.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

namespace Facetta {

// Collects the faces of every leaf whose box meets the query box; callers
// test the faces themselves.
class faceTracer final : public BVHFaceTracerI {
public:
    void setBox(const Numerix::AABBT<double, 3>& box) { m_box = box; }
    std::vector<std::int32_t>& results() { return m_results; }

    int checkBox(const Numerix::AABBT<double, 3>& node) override {
        const auto &nMin = node.getMin(), &nMax = node.getMax(), &qMin = m_box.getMin(), &qMax = m_box.getMax();
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            if (nMin[a] > qMax[a] || qMin[a] > nMax[a]) return 0;
            inside = inside && nMin[a] >= qMin[a] && nMax[a] <= qMax[a];
        }
        return inside ? 2 : 1;
    }
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }
    int initTrace(PolyHedronI*, PointCloudI*, std::int32_t) override { return 0; }
    int traceAll(const std::vector<std::int32_t>& ids) override {
        m_results.insert(m_results.end(), ids.begin(), ids.end());
        return 0;
    }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override { return traceAll(ids); }

private:
    Numerix::AABBT<double, 3> m_box = Numerix::AABBT<double, 3>::emptyBox();
    std::vector<std::int32_t> m_results;
};

namespace {

using Box = Numerix::AABBT<double, 3>;

// The triangles of a face as corner pointers: one, or (a, b, c) and (a, c, d)
// for a quadrangle so that both halves take part. 0 when unreadable.
int trianglesOf(const PolyHedronI& mesh, std::int32_t faceId, const double* (&corners)[2][3], Box* box) {
    int count = 0;
    std::int32_t ids[4];
    if (mesh.getVerticesOfFace(faceId, count, ids, true) != 0 || count < 3) return 0;
    const double* p[4];
    for (int k = 0; k < count; ++k) p[k] = mesh.getPointerOfPoint(ids[k]);
    if (box) {
        *box = Box::emptyBox();
        for (int k = 0; k < count; ++k) box->add(p[k]);
    }
    corners[0][0] = p[0];
    corners[0][1] = p[1];
    corners[0][2] = p[2];
    if (count == 3) return 1;
    corners[1][0] = p[0];
    corners[1][1] = p[2];
    corners[1][2] = p[3];
    return 2;
}

bool facesCross(const double* const (&a)[2][3], int na, const double* const (&b)[2][3], int nb) {
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            if (Numerix::MathematicalOperator::hasIntersection(a[i][0], a[i][1], a[i][2], b[j][0], b[j][1], b[j][2]))
                return true;
    return false;
}

int pairCheck(PolyHedronI* mesh, const std::vector<std::int32_t>& tested, const std::vector<std::int32_t>& treeFaces,
              std::vector<std::int32_t>& output, bool trace) {
    LoggerI& logger = GetLogger(nullptr);
    if (trace)
        logger.printLine(4, L"enter PolyHedronOperator::checkSelfIntersection. size of face1/2= %d %d",
                         static_cast<int>(tested.size()), static_cast<int>(treeFaces.size()));
    SubPolyS sub;
    sub.mMasterSP = mesh;
    sub.mFaceIds = treeFaces;
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(sub));
    if (!tree) return -10;
    const int built = tree->create(10, 2147483647, 1);
    if (built < 0) {
        logAlways(6, L"PolyHedronOperator::checkSelfIntersection->BVHFace::create. status= %d", built);
        return -9;
    }

    std::map<std::int32_t, std::set<std::int32_t>> memo;
    std::set<std::int32_t> result;
    std::atomic<int> failure{0};
    const auto n = static_cast<std::int64_t>(tested.size());
#pragma omp parallel
    {
        faceTracer tracer;
        std::unordered_set<std::int32_t> neighbours;
        std::vector<std::int32_t> around;
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < n; ++i) {
            if (failure.load(std::memory_order_relaxed) != 0) continue;
            const std::int32_t f = tested[static_cast<std::size_t>(i)];
            const double* fc[2][3];
            Box fBox;
            const int fn = trianglesOf(*mesh, f, fc, &fBox);
            if (fn == 0) continue;
            neighbours.clear();
            std::vector<std::int32_t> vertices;
            mesh->getVerticesOfFace(f, vertices, true);
            for (std::int32_t v : vertices) {
                around.clear();
                mesh->getAdjacentFacesOfVertex(v, around);
                neighbours.insert(around.begin(), around.end());
            }
            tracer.results().clear();
            tracer.setBox(fBox);
            const int status = tree->search(&tracer, nullptr);
            if (status < 0) {
                logAlways(6, L"PolyHedronOperator::checkSelfIntersection->BVHFace::search. status= %d", status);
                int expected = 0;
                failure.compare_exchange_strong(expected, status);
                continue;
            }
            if (trace)
                logger.printLine(0, L" face f%d has %d interferes.", f, static_cast<int>(tracer.results().size()));
            for (std::int32_t c : tracer.results()) {
                if (neighbours.count(c) != 0) continue;
                bool recorded = false;
#pragma omp critical(checkSelfIntersectionMemo)
                {
                    auto it = memo.find(f);
                    if (it != memo.end() && it->second.count(c) != 0) recorded = true;
                    else {
                        it = memo.find(c);
                        recorded = it != memo.end() && it->second.count(f) != 0;
                    }
                }
                if (recorded) continue;
                const double* cc[2][3];
                Box cBox;
                const int cn = trianglesOf(*mesh, c, cc, &cBox);
                if (cn == 0 || !cBox.intersects(fBox)) continue;
                if (!facesCross(fc, fn, cc, cn)) continue;
#pragma omp critical(checkSelfIntersectionMemo)
                {
                    result.insert(f);
                    result.insert(c);
                    memo[f].insert(c);
                    memo[c].insert(f);
                }
            }
        }
    }
    // A failed search leaves the answer incomplete: report it, not a partial list.
    if (failure != 0) return failure;
    output.assign(result.begin(), result.end());
    if (trace) {
        logger.printLine(4, L"PolyHedronOperator::checkSelfIntersection. %d SelfIntersected faces found.",
                         static_cast<int>(output.size()));
        std::wstring text = L"Intersected Faces\n(";
        for (std::size_t k = 0; k < output.size(); ++k) text += (k ? L" " : L"") + std::to_wstring(output[k]);
        text += L")";
        logger.printLine(2, L"%s", text.c_str());
    }
    return 0;
}

} // namespace

int PolyHedronOperator::checkSelfIntersection(const PolyHedronI& mesh, std::vector<std::int32_t>& faceIds) {
    faceIds.clear();
    const bool trace = GetLogger(nullptr).isEnabled("Facetta::PolyHedronOperator::checkSelfIntersection");
    std::vector<std::int32_t> all;
    const int status = mesh.getAllIdOfFace(all);
    if (status != 0) {
        logAlways(6, L"PolyHedronOperator::checkSelfIntersection->PolyHedron::getAllIdOfFace. status= %d", status);
        return -9;
    }
    return pairCheck(const_cast<PolyHedronI*>(&mesh), all, all, faceIds, trace);
}

int PolyHedronOperator::checkSelfIntersection(const SubPolyS& first, const SubPolyS& second,
                                              std::vector<std::int32_t>& faceIds) {
    faceIds.clear();
    const bool trace = GetLogger(nullptr).isEnabled("Facetta::PolyHedronOperator::checkSelfIntersection");
    if (first.mMasterSP != second.mMasterSP) {
        logAlways(5, L"PolyHedronOperator::checkSelfIntersection. SubPoly1 & 2 refer different polygon.");
        return -1;
    }
    if (!first.mMasterSP) return -1;
    return pairCheck(first.mMasterSP, first.mFaceIds, second.mFaceIds, faceIds, trace);
}

bool PolyHedronOperator::hasIntersection(const PolyHedronI& first, const PolyHedronI& second) {
    std::unique_ptr<BVHFaceI> a(BVHFactory::createBVHFace(const_cast<PolyHedronI*>(&first)));
    std::unique_ptr<BVHFaceI> b(BVHFactory::createBVHFace(const_cast<PolyHedronI*>(&second)));
    const int builtA = a ? a->create(50, 100, 0) : -10;
    if (builtA < 0) {
        logAlways(6, L"PolyHedronOperator::hasIntersection->BVHFace::create. :iPgn1  status= %d", builtA);
        return false;
    }
    const int builtB = b ? b->create(50, 100, 0) : -10;
    if (builtB < 0) {
        logAlways(6, L"PolyHedronOperator::hasIntersection->BVHFace::create. :iPgn2  status= %d", builtB);
        return false;
    }
    std::vector<BVHNodeBoxS> leavesA, leavesB;
    a->getNodeBoxes(leavesA);
    b->getNodeBoxes(leavesB);
    const double* ca[2][3];
    const double* cb[2][3];
    for (const BVHNodeBoxS& la : leavesA) {
        if (b->overlapsBox(la.box) != 1) continue;
        for (const BVHNodeBoxS& lb : leavesB) {
            if (!la.box.intersects(lb.box)) continue;
            for (std::int32_t fa : la.ids) {
                const int na = trianglesOf(first, fa, ca, nullptr);
                for (std::int32_t fb : lb.ids) {
                    const int nb = na ? trianglesOf(second, fb, cb, nullptr) : 0;
                    if (nb && facesCross(ca, na, cb, nb)) return true;
                }
            }
        }
    }
    return false;
}

} // namespace Facetta
