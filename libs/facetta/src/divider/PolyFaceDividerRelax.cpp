#include <facetta/PolyFaceDivider.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <string>

#include <facetta/PolyHedronI.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include "divider/DividerGeometry.h"
#include "divider/DividerWork.h"

namespace Facetta {

namespace {

std::wstring edgeListText(const std::vector<PolyEdgeS>& edges) {
    std::wstring text;
    for (const PolyEdgeS& e : edges) text += L"(" + std::to_wstring(e[0]) + L" " + std::to_wstring(e[1]) + L")";
    return text;
}

// The vertex of a triangle record that is neither a nor b; -1 unless there is
// exactly one.
std::int32_t oppositeVertex(const PolygonFaceS& f, std::int32_t a, std::int32_t b) {
    std::int32_t found = -1;
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = f.mVtxId[k];
        if (v == a || v == b) continue;
        if (count == 0 || v != found) ++count;
        found = v;
    }
    return count == 1 ? found : -1;
}

} // namespace

void PolyFaceDivider::relax(const std::vector<PolyEdgeS>& stack, const std::vector<PolyEdgeS>& constraints) {
    if (!m_workMesh) return;
    Work::relaxEdges(*this, stack, constraints);
}

void PolyFaceDivider::Work::relaxEdges(PolyFaceDivider& d, const std::vector<PolyEdgeS>& initial,
                                       const std::vector<PolyEdgeS>& constraints) {
    PolyHedronI& work = *d.m_workMesh;
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFaceDivider::relax");
    if (trace) {
        logger.printLine(3, L"enter PolyFaceDivider::relax. Initial stack size= %d, number of constraint edge(s)= %d",
                         static_cast<int>(initial.size()), static_cast<int>(constraints.size()));
        logger.printLine(2, L" initial stack= %s", edgeListText(initial).c_str());
        logger.printLine(0, L" constraintedge(s)= %s", edgeListText(constraints).c_str());
    }
    auto isConstraint = [&](const PolyEdgeS& e) { return std::binary_search(constraints.begin(), constraints.end(), e); };
    // Used from its back only; kept between calls so that a relaxation per
    // inserted vertex allocates nothing.
    thread_local std::vector<PolyEdgeS> stack;
    thread_local std::vector<std::int32_t> modified;
    stack.assign(initial.begin(), initial.end());
    divider::EdgeFaces edges(work);
    const PolyHedron* fast = edges.fast();
    // Inexact in-circle answers on nearly cocircular points could flip back
    // and forth for ever; a generous flip budget ends such a loop.
    long budget = 1000 + 64L * work.getNumberOfFaces();
    while (!stack.empty() && budget > 0) {
        const PolyEdgeS e = stack.back();
        stack.pop_back();
        const std::int32_t v = e[0], u = e[1];
        // Constraint edges are never flipped: no need to look at their faces.
        if (isConstraint(e)) continue;
        std::int32_t faces[2];
        if (edges.get(v, u, faces[0], faces[1]) != 2) continue;
        const PolygonFaceS& first = fast ? fast->faceRecord(faces[0]) : *work.getPointerOfFace(faces[0]);
        const std::int32_t m = oppositeVertex(first, v, u);
        const std::int32_t t =
            oppositeVertex(fast ? fast->faceRecord(faces[1]) : *work.getPointerOfFace(faces[1]), v, u);
        if (m < 0 || t < 0) continue;
        int kind = 0;
        if (isConstraint(PolyEdgeS(m, t)) && d.isConvex(v, m, u, t)) {
            kind = 1;
        } else {
            double radius = 0.0;
            Point3 centre;
            // The first face's circle (circumCircle, without its lookups).
            divider::circumCircle(Point3(work.getPointerOfPoint(first[0])), Point3(work.getPointerOfPoint(first[1])),
                                  Point3(work.getPointerOfPoint(first[2])), radius, centre);
            const Point3 pt(work.getPointerOfPoint(t));
            if (pt.distance(centre) < radius) {
                if (edges.count(m, t) == 0) kind = 2;
            }
        }
        if (kind == 0) continue;
        if (work.flipTriangleEdge(v, u, modified, false) != 0 || modified.size() != 2) continue;
        --budget;
        if (trace) {
            const PolygonFaceS& f0 = *work.getPointerOfFace(modified[0]);
            const PolygonFaceS& f1 = *work.getPointerOfFace(modified[1]);
            logger.printLine(2,
                             kind == 1 ? L"PolyFaceDivider::relax1(%d, %d) f%d v%d-f%d OppositeV=%d FLIPPED"
                                       : L"PolyFaceDivider::relax2(%d, %d) f%d v%d-f%d OppositeV=%d FLIPPED",
                             v, u, modified[0], m, modified[1], t);
            logger.printLine(2, L"\tinto f%d (%d %d %d) & f%d (%d %d %d)", modified[0], f0[0], f0[1], f0[2],
                             modified[1], f1[0], f1[1], f1[2]);
        }
        stack.emplace_back(v, t);
        stack.emplace_back(u, t);
        stack.emplace_back(u, m);
        stack.emplace_back(v, m);
    }
    if (trace) logger.printLine(2, L"exit PolyFaceDivider::relax.");
}

bool PolyFaceDivider::isConvex(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) const {
    if (!m_workMesh) return false;
    const Point3 pa(m_workMesh->getPointerOfPoint(a)), pb(m_workMesh->getPointerOfPoint(b));
    const Point3 pc(m_workMesh->getPointerOfPoint(c)), pd(m_workMesh->getPointerOfPoint(d));
    const bool convex = isOneSidedCrossing(pa, pc, pb, pd);
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyFaceDivider::isConvex"))
        logger.printLine(3, L"PolyFaceDivider::isConvex(%d %d %d %d)= %s", a, b, c, d, convex ? L"true" : L"false");
    return convex;
}

std::vector<PolyEdgeS>& PolyFaceDivider::interiorEdges(std::vector<PolyEdgeS>& edges) const {
    edges.clear();
    if (!m_workMesh) return edges;
    std::set<PolyEdgeS> all;
    std::int32_t f = -1;
    while (m_workMesh->getNextFace(f) == 0) {
        const PolygonFaceS& r = *m_workMesh->getPointerOfFace(f);
        all.emplace(r[0], r[1]);
        all.emplace(r[1], r[2]);
        all.emplace(r[2], r[0]);
    }
    std::vector<std::int32_t> faces;
    for (const PolyEdgeS& e : all) {
        m_workMesh->getAdjacentFacesOfEdge(e, faces);
        if (faces.size() == 2) edges.push_back(e);
    }
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyFaceDivider::interiorEdges") && logger.getLogLevel() <= 2)
        logger.printLine(2, L"exit PolyFaceDivider::interiorEdges. interior edge(s) %s", edgeListText(edges).c_str());
    return edges;
}

bool PolyFaceDivider::pointInTria(const Point3& p, std::int32_t& face, std::vector<std::int32_t>& faceVertices,
                                  int& edgePosition) const {
    face = -1;
    edgePosition = -1;
    faceVertices.clear();
    if (!m_workMesh) return false;
    std::vector<PolyEdgeS> edges;
    interiorEdges(edges);
    const double onLine = m_tolerance * 0.03125 * 0.25;
    double best = m_tolerance * 128.0;
    int chosen = -1;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        double t = 0.0, distance = 0.0;
        const Point3 a(m_workMesh->getPointerOfPoint(edges[i][0])), b(m_workMesh->getPointerOfPoint(edges[i][1]));
        if (Numerix::MathematicalOperator::onLineSegment(p, a, b, onLine, &t, &distance) && distance < best) {
            chosen = static_cast<int>(i);
            best = distance;
        }
    }
    bool found = false;
    if (chosen >= 0) found = Work::faceOfEdge(*this, edges[static_cast<std::size_t>(chosen)], face, faceVertices,
                                              edgePosition);
    if (!found) {
        std::int32_t f = -1;
        while (m_workMesh->getNextFace(f) == 0) {
            if (Work::containsPoint(*this, f, p)) {
                const PolygonFaceS& r = *m_workMesh->getPointerOfFace(f);
                face = f;
                faceVertices.assign({r[0], r[1], r[2]});
                found = true;
                break;
            }
        }
    }
    Work::traceLocation(*this, p, found, face, faceVertices, edgePosition);
    return found;
}

void PolyFaceDivider::circumCircle(std::int32_t face, double& radius, Point3& centre) const {
    radius = 0.0;
    centre = Point3(0.0, 0.0, 0.0);
    if (!m_workMesh || !m_workMesh->isEffectiveFace(face)) return;
    const PolygonFaceS& r = *m_workMesh->getPointerOfFace(face);
    const Point3 p0(m_workMesh->getPointerOfPoint(r[0])), p1(m_workMesh->getPointerOfPoint(r[1])),
        p2(m_workMesh->getPointerOfPoint(r[2]));
    divider::circumCircle(p0, p1, p2, radius, centre);
}

} // namespace Facetta
