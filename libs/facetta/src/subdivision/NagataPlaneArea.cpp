#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/CNOperator.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace Facetta {

namespace {

double areaRatio(double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    return lo > 1e-10 ? hi / lo : 1.0;
}

} // namespace

int PolyNagataSubDivider::PlaneAreaRecognition(int seedfid, double angleLimit, double areaRatioLimit,
                                               double aspectLimit, int planeid, PlaneAreaS& area) {
    TraceScope trace("Facetta::PolyNagataSubDivider::PlaneAreaRecognition", TraceScope::EnterExit);
    auto finish = [&](int status) {
        trace.line(2, L"PlaneAreaRecognition: status = %d", status);
        trace.line(2, L"exit  PlaneAreaRecognition --------------------");
        return status;
    };
    area = PlaneAreaS();
    double A = 0.0;
    m_mesh->getAreaOfFace(seedfid, A);
    trace.line(2, L">>debug crntfid : %d => areacrnt : %12.6lf", seedfid, A);
    std::vector<std::int32_t> ring;
    m_mesh->getAdjacentFacesOfFace(seedfid, ring);
    if (ring.empty()) return finish(1);
    const double n[3] = {m_facenrmtable[seedfid][0], m_facenrmtable[seedfid][1], m_facenrmtable[seedfid][2]};
    std::copy_n(n, 3, area.m_planenrmA);
    auto angleTo = [&](int f) {
        const double g[3] = {m_facenrmtable[f][0], m_facenrmtable[f][1], m_facenrmtable[f][2]};
        return CNOperator::CNPvecang(n, g);
    };
    auto faceArea = [&](int f) {
        double a = 0.0;
        m_mesh->getAreaOfFace(f, a);
        return a;
    };
    std::vector<std::int32_t> vids;
    auto addVertices = [&](int f) {
        m_mesh->getVerticesOfFace(f, vids, false);
        area.m_vtxset.insert(vids.begin(), vids.end());
    };
    std::deque<int> queue;
    std::vector<std::int32_t> around;
    for (int e : ring) {
        const double alpha = angleTo(e);
        const double B = faceArea(e);
        const double ratio = areaRatio(A, B);
        trace.line(2, L">>debug crntfid : %d , adjfid : %d => angadj : %12.6lf", seedfid, e, alpha);
        bool accept = alpha <= PLANEangle * 0.1;
        if (!accept && area.m_flist.size() <= 1 && ratio < areaRatioLimit && alpha <= angleLimit) {
            // A candidate pair stands out from its surroundings.
            for (int o : ring)
                if (o != e && (angleTo(o) >= SEangle || areaRatio(faceArea(o), A) >= areaRatioLimit)) accept = true;
            if (!accept) {
                around.clear();
                m_mesh->getAdjacentFacesOfFace(e, around);
                if (around.size() <= 1) accept = true;
                for (int o : around)
                    if (o != seedfid && (angleTo(o) >= SEangle || areaRatio(faceArea(o), B) >= areaRatioLimit))
                        accept = true;
            }
        }
        if (!accept) continue;
        queue.push_back(e);
        if (area.m_flist.empty()) {
            m_planeidtable[seedfid] = planeid;
            m_planeidtable[e] = planeid;
            area.m_flist = {seedfid, e};
            area.m_planearea = A + B;
            addVertices(seedfid);
            addVertices(e);
        } else {
            m_planeidtable[e] = planeid;
            area.m_flist.push_back(e);
            area.m_planearea += B;
            addVertices(e);
        }
    }
    while (!queue.empty()) {
        const int front = queue.front();
        queue.pop_front();
        around.clear();
        m_mesh->getAdjacentFacesOfFace(front, around);
        for (int h : around) {
            if (h < 0 || h >= static_cast<int>(m_planeidtable.size()) || m_planeidtable[h] != -1) continue;
            if (!(angleTo(h) <= PLANEangle)) continue;
            m_planeidtable[h] = planeid;
            area.m_flist.push_back(h);
            area.m_planearea += faceArea(h);
            addVertices(h);
            queue.push_back(h);
        }
    }
    if (area.m_flist.empty()) return finish(0);

    // Classification by the outline.
    std::vector<std::unique_ptr<PolyLoopI>> loops = m_mesh->getOutLoops(area.m_flist);
    if (loops.size() != 1 || !loops[0]) {
        area.m_deformability = 0;
        return finish(0);
    }
    std::vector<std::int32_t> loopIds;
    loops[0]->getVertexIds(loopIds);
    const std::set<int> outline(loopIds.begin(), loopIds.end());
    for (int f : area.m_flist) {
        m_mesh->getVerticesOfFace(f, vids, false);
        for (std::size_t i = 0; i < vids.size() && i < 3; ++i)
            if (!outline.count(vids[i])) {
                trace.line(2, L">>debug  area with inner points --> cannnot deform");
                area.m_deformability = 0;
                return finish(0);
            }
    }
    std::vector<Point3> points;
    if (!loops[0]->getCoordinatesOfVertices(points)) {
        area.m_deformability = 0;
        return finish(0);
    }
    int numlinedge = 0;
    double lenlinedgeA[4];
    const int st = ContourStraightLineExtraction(points, numlinedge, lenlinedgeA);
    trace.line(2, L">>debug  numlinedge = %d", numlinedge);
    if (numlinedge == 4)
        trace.line(2, L">>debug  plane area (rectanglar): lenlinedgeA[0-3] = %12.6lf, %12.6lf, %12.6lf, %12.6lf",
                   lenlinedgeA[0], lenlinedgeA[1], lenlinedgeA[2], lenlinedgeA[3]);
    else
        trace.line(2, L">>debug  plane area (trianglar): lenlinedgeA[0-2] = %12.6lf, %12.6lf, %12.6lf",
                   lenlinedgeA[0], lenlinedgeA[1], lenlinedgeA[2]);
    if (st == 2) {
        area.m_deformability = 0;
    } else if (st == 1) {
        area.m_deformability = 2;
    } else {
        double lo = 1e100, hi = -1e100;
        for (double l : lenlinedgeA) {
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        trace.line(2, L">>debug  area lenlinemin & max = %12.6lf, %12.6lf", lo, hi);
        if (lo < 1e-10) {
            area.m_deformability = 0;
        } else {
            const double aspect = hi / lo;
            trace.line(2, L">>debug  area aspectratio = %12.6lf", aspect);
            area.m_deformability = aspect > aspectLimit ? 1 : 2;
        }
    }
    return finish(0);
}

int PolyNagataSubDivider::ContourStraightLineExtraction(const std::vector<Point3>& loop, int& numlinedge,
                                                        double lenlinedgeA[4]) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ContourStraightLineExtraction", TraceScope::EnterExit);
    numlinedge = 0;
    for (int i = 0; i < 4; ++i) lenlinedgeA[i] = 0.0;
    const int n = static_cast<int>(loop.size());
    trace.line(1, L">>debug plane area ext.points : numolooppnt = %d", n);
    for (const Point3& p : loop) trace.line(1, L">>debug %12.6lf,%12.6lf,%12.6lf", p[0], p[1], p[2]);
    if (n < 4) {
        numlinedge = 3;
        return 1;
    }
    auto wrap = [n](int i) { return ((i % n) + n) % n; };
    auto edgeVec = [&](int k, double v[3]) {
        const Point3& a = loop[wrap(k)];
        const Point3& b = loop[wrap(k + 1)];
        for (int i = 0; i < 3; ++i) v[i] = b[i] - a[i];
    };
    auto edgeLen = [&](int k) {
        double v[3];
        edgeVec(k, v);
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    // Whether edges k and k+1 continue one straight run.
    auto straight = [&](int k) {
        double a[3], b[3];
        edgeVec(k, a);
        edgeVec(k + 1, b);
        return CNOperator::CNPvecang(a, b) <= PLANEangle && edgeLen(k) > 1e-6 && edgeLen(k + 1) > 1e-6;
    };
    numlinedge = 1;
    lenlinedgeA[0] = edgeLen(0);
    int s = 0, E = 1;
    // Backwards from edge 0, never past the whole loop.
    int used = 1;
    while (used < n && straight(s - 1)) {
        s = wrap(s - 1);
        lenlinedgeA[0] += edgeLen(s);
        ++used;
    }
    while (used < n && E != s && straight(E - 1)) {
        lenlinedgeA[0] += edgeLen(E);
        E = wrap(E + 1);
        ++used;
    }
    while (numlinedge < 4 && E != s) {
        double len = edgeLen(E);
        int end = wrap(E + 1);
        while (end != s && straight(end - 1)) {
            len += edgeLen(end);
            end = wrap(end + 1);
        }
        lenlinedgeA[numlinedge] = len;
        ++numlinedge;
        E = end;
    }
    int status = 1;
    if (numlinedge == 4) status = E == s ? 0 : 2;
    trace.line(1, L">>debug frontidx = %d, baseidx = %d", E, s);
    trace.line(1, L">>debug numlinedge : %d", numlinedge);
    trace.line(1, L"ContourStraightLineExtraction: status = %d", status);
    return status;
}

} // namespace Facetta
