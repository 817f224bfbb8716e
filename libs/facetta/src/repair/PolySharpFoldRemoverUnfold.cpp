// Sharp-fold remover: unfolding one ridge by collapsing its vertices.
#include "repair/PolySharpFoldRemover.h"

#include "mesh/TraceScope.h"
#include "mesh/IdListText.h"

#include <facetta/PolyFaceDivider.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinimumArea = 1e-14;
constexpr double kUnitLength = 2.220446049250313e-16;

bool isClosedRidge(const std::vector<std::int32_t>& ridge) { return ridge.size() >= 2 && ridge.front() == ridge.back(); }

bool listed(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool coordinates(const PolyHedronI& mesh, std::int32_t v, Point3& p) {
    const double* c = v >= 0 ? mesh.getPointerOfPoint(v) : nullptr;
    if (!c) return false;
    p = Point3(c);
    return true;
}

double signedVolume(const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4) {
    return (p2 - p1).cross(p3 - p1).dot(p4 - p1) / 6.0;
}

} // namespace

bool PolySharpFoldRemover::isSharpRidgeEdge(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& faces,
                                            Point3& normal0, Point3& normal1, bool more) const {
    faces.clear();
    if (a < 0 || b < 0 || a == b) return false;
    if (m_workMesh->getAdjacentFacesOfEdge(a, b, faces) != 0 || faces.size() != 2) return false;
    normal0 = Point3(0.0, 0.0, 0.0);
    normal1 = Point3(0.0, 0.0, 0.0);
    m_workMesh->getNormalOfFace(faces[0], normal0);
    m_workMesh->getNormalOfFace(faces[1], normal1);
    const double d = normal0.dot(normal1);
    if (d > std::cos(m_foldAngle * kPi / 180.0)) return false;
    TraceScope trace(more ? "Facetta::PolySharpFoldRemover::unfoldMore" : "Facetta::PolySharpFoldRemover::unfoldPolyline",
                     TraceScope::EnterExit);
    const double degrees = std::acos(std::clamp(d, -1.0, 1.0)) * 180.0 / kPi;
    if (more)
        trace.line(2, L"unfoldMore angle[e(%d-%d) f(%d-%d)= %g", a, b, faces[0], faces[1], degrees);
    else
        trace.info(L"unfoldPolyline angle[e(%d-%d) f(%d-%d)= %g", a, b, faces[0], faces[1], degrees);
    return true;
}

PolySharpFoldRemover::FoldWingS PolySharpFoldRemover::makeWing(std::int32_t v, std::int32_t other,
                                                               const std::vector<std::int32_t>& faces) const {
    FoldWingS wing;
    wing.faces = faces;
    wing.vertices = {v, other};
    for (std::int32_t f : faces) {
        const PolygonFaceS* record = m_workMesh->getPointerOfFace(f);
        if (!record) continue;
        const int corners = record->getNumberOfVertex();
        for (int k = 0; k < corners; ++k) {
            const std::int32_t id = record->mVtxId[k];
            if (id != v && id != other) {
                wing.vertices.push_back(id);
                break;
            }
        }
    }
    return wing;
}

int PolySharpFoldRemover::collapse(std::int32_t g, std::int32_t v, bool more, bool onRidge) {
    std::vector<std::int32_t> modified, removed;
    const int status = m_workMesh->collapseTriangleEdge(g, v, modified, removed, false, false, kMinimumArea);
    TraceScope trace(more ? "Facetta::PolySharpFoldRemover::unfoldMore" : "Facetta::PolySharpFoldRemover::unfoldPolyline",
                     TraceScope::EnterExit);
    const int level = more ? 3 : 2;
    if (more)
        trace.line(level, onRidge ? L"unfoldMore: collapse on ridge %d -> %d, status= %d"
                                  : L"unfoldMore: collapse to out of ridge %d -> %d, status= %d",
                   v, g, status);
    else
        trace.line(level, onRidge ? L"unfoldPolyline: collapse on ridge %d -> %d, status= %d"
                                  : L"unfoldPolyline: collapse to out of ridge %d -> %d, status= %d",
                   v, g, status);
    return status;
}

int PolySharpFoldRemover::unfoldPolyline(Ridge& ridge, int& count) {
    count = 0;
    TraceScope trace("Facetta::PolySharpFoldRemover::unfoldPolyline", TraceScope::EnterExit);
    const bool closed = isClosedRidge(ridge);
    trace.info(L"enter PolySharpFoldRemover::unfoldPolyline: target has %d vertices, %s", static_cast<int>(ridge.size()),
               closed ? L"closed" : L"open");
    if (trace.on()) trace.line(2, L"target= %s", idListText(ridge).c_str());

    std::vector<std::int32_t> prevFaces, nextFaces, outskirts;
    InnerSet inner;
    Point3 n0, n1;
    std::size_t pos = 0;
    // A closed ridge keeps its closing repetition equal to its first id, so
    // that it stays closed when the first vertex goes.
    auto walkEnd = [&] { return closed ? (ridge.empty() ? 0 : ridge.size() - 1) : ridge.size(); };
    while (pos < walkEnd()) {
        const std::int32_t v = ridge[pos];
        std::int32_t prev = -1, next = -1;
        if (pos > 0)
            prev = ridge[pos - 1];
        else if (closed && ridge.size() >= 2)
            prev = ridge[ridge.size() - 2];
        if (pos + 1 < ridge.size()) next = ridge[pos + 1];
        if (prev == v || (prev >= 0 && !isSharpRidgeEdge(prev, v, prevFaces, n0, n1, false))) prev = -1;
        if (next == v || (next >= 0 && !isSharpRidgeEdge(v, next, nextFaces, n0, n1, false))) next = -1;
        if (prev < 0) prevFaces.clear();
        if (next < 0) nextFaces.clear();

        evaluate(prev, prevFaces, v, next, nextFaces, inner, outskirts);
        if (inner.empty() || !outskirts.empty()) {
            ++pos;
            continue;
        }
        const std::int32_t g = inner.begin()->second;
        const bool onRidge = g == prev || g == next;
        // A refused collapse changes nothing: it neither counts nor edits the
        // ridge, so that a pass that cannot collapse ends the repetitions.
        if (collapse(g, v, false, onRidge) != 0) {
            ++pos;
            continue;
        }
        ++count;
        if (onRidge) {
            ridge.erase(ridge.begin() + static_cast<std::ptrdiff_t>(pos));
        } else {
            ridge[pos] = g;
            ++pos;
        }
        if (closed && !ridge.empty()) ridge.back() = ridge.front();
    }
    return 0;
}

int PolySharpFoldRemover::unfoldMore(Ridge& ridge, int& count) {
    count = 0;
    TraceScope trace("Facetta::PolySharpFoldRemover::unfoldMore", TraceScope::EnterExit);
    trace.info(L"enter PolySharpFoldRemover::unfoldMore: target has %d vertices, %s", static_cast<int>(ridge.size()),
               isClosedRidge(ridge) ? L"closed" : L"open");
    if (trace.on()) trace.line(2, L"target= %s", idListText(ridge).c_str());
    if (isClosedRidge(ridge)) return 0;

    const double c = std::cos(m_foldAngle * kPi / 180.0);
    std::vector<std::int32_t> prevFaces, nextFaces, around, outskirts;
    InnerSet inner;
    Point3 n0, n1;
    std::size_t pos = 1;
    while (pos + 1 < ridge.size()) {
        const std::int32_t p = ridge[pos - 1], v = ridge[pos], n = ridge[pos + 1];
        trace.line(2, L"process v%d (prev %d, succ %d)", v, p, n);
        // The lines across each fold: the difference of its two normals.
        auto across = [&](std::int32_t a, std::int32_t b, std::vector<std::int32_t>& faces, Point3& d) {
            if (!isSharpRidgeEdge(a, b, faces, n0, n1, true)) return false;
            d = n0 - n1;
            const double length = d.length();
            if (length >= kUnitLength) d = d / length;
            return true;
        };
        Point3 d1(0.0, 0.0, 0.0), d2(0.0, 0.0, 0.0);
        const bool sharp1 = across(p, v, prevFaces, d1);
        const bool sharp2 = across(v, n, nextFaces, d2);
        if (!sharp1 || !sharp2) {
            ++pos;
            continue;
        }
        evaluate(p, prevFaces, v, n, nextFaces, inner, outskirts);
        if (inner.empty()) {
            ++pos;
            continue;
        }
        const std::int32_t g = inner.begin()->second;
        if (g == p || g == n) {
            if (collapse(g, v, true, true) != 0) {
                ++pos;
                continue;
            }
            ++count;
            ridge.erase(ridge.begin() + static_cast<std::ptrdiff_t>(pos));
            continue;
        }
        // Off the ridge only when every other face around v lies along the
        // fold's planes.
        bool along = m_workMesh->getAdjacentFacesOfVertex(v, around) == 0;
        for (std::int32_t f : around) {
            if (!along) break;
            if (listed(prevFaces, f) || listed(nextFaces, f)) continue;
            Point3 normal(0.0, 0.0, 0.0);
            m_workMesh->getNormalOfFace(f, normal);
            along = std::abs(d1.dot(normal)) > -c || std::abs(d2.dot(normal)) > -c;
        }
        if (along && collapse(g, v, true, false) == 0) {
            ++count;
            ridge[pos] = g;
        }
        ++pos;
    }
    return 0;
}

void PolySharpFoldRemover::evaluate(std::int32_t prev, const std::vector<std::int32_t>& prevFaces, std::int32_t v,
                                    std::int32_t next, const std::vector<std::int32_t>& nextFaces, InnerSet& inner,
                                    std::vector<std::int32_t>& outskirts) {
    TraceScope trace("Facetta::PolySharpFoldRemover::evaluate", TraceScope::EnterExit);
    trace.info(L"enter PolySharpFoldRemover::evaluate: prev %d, cur %d, succ %d", prev, v, next);
    inner.clear();
    outskirts.clear();

    FoldWingS wingA, wingB;
    if (prev >= 0) wingA = makeWing(v, prev, prevFaces);
    if (next >= 0) wingB = makeWing(v, next, nextFaces);
    std::vector<std::int32_t> known;
    for (const FoldWingS* wing : {&wingA, &wingB})
        for (std::int32_t id : wing->vertices)
            if (id != v) known.push_back(id);
    std::sort(known.begin(), known.end());

    Point3 pv;
    std::vector<std::int32_t> neighbours;
    // A vertex without coordinates cannot be judged; it is left alone.
    if (coordinates(*m_workMesh, v, pv)) m_workMesh->getAdjacentVerticesOfVertex(v, neighbours);
    for (std::int32_t u : neighbours) {
        Point3 pu;
        if (!coordinates(*m_workMesh, u, pu)) {
            outskirts.push_back(u);
            continue;
        }
        const bool isInner = std::binary_search(known.begin(), known.end(), u) ||
                             (wingA.vertices.size() == 4 && isInTetrahedron(u, wingA)) ||
                             (wingB.vertices.size() == 4 && isInTetrahedron(u, wingB));
        if (isInner)
            inner.emplace(pv.distance(pu), u);
        else
            outskirts.push_back(u);
    }

    trace.info(L"exit PolySharpFoldRemover::evaluate: inner %d, outskirts %d", static_cast<int>(inner.size()),
               static_cast<int>(outskirts.size()));
    if (trace.on() && !inner.empty()) {
        std::wstring text = L"{";
        for (const auto& [distance, id] : inner) text += L"(" + std::to_wstring(distance) + L" " + std::to_wstring(id) + L")";
        trace.line(2, L"\tinner= %s", (text + L"}").c_str());
    }
    if (trace.on() && !outskirts.empty()) trace.line(2, L"\toutskirts= %s", idListText(outskirts).c_str());
}

bool PolySharpFoldRemover::isInTetrahedron(std::int32_t u, const FoldWingS& wing) const {
    TraceScope trace("Facetta::PolySharpFoldRemover::isInTetrahedron", TraceScope::EnterExit);
    if (wing.vertices.size() != 4 || wing.faces.size() != 2) return false;
    trace.info(L"enter PolySharpFoldRemover::isInTetrahedron: v%d, f%d/%d", u, wing.faces[0], wing.faces[1]);
    Point3 pu, w[4];
    if (!coordinates(*m_workMesh, u, pu)) return false;
    for (int k = 0; k < 4; ++k)
        if (!coordinates(*m_workMesh, wing.vertices[static_cast<std::size_t>(k)], w[k])) return false;

    // u projected onto each wing plane must fall into that wing's face.
    auto inFace = [&](const Point3& normal, std::int32_t face) {
        const double squared = normal.squaredLength();
        // A flat wing has no plane to project onto.
        if (!(squared > 0.0) || !std::isfinite(squared)) return false;
        const Point3 projected = pu - normal * ((pu - w[0]).dot(normal) / squared);
        PolyFaceDivider divider(m_workMesh, m_tolerance, normal);
        int edge = -1;
        return divider.pointInTria(projected, face, edge);
    };
    const Point3 nA = (w[1] - w[0]).cross(w[2] - w[0]);
    if (!inFace(nA, wing.faces[0])) return false;
    const Point3 nB = (w[3] - w[0]).cross(w[1] - w[0]);
    if (!inFace(nB, wing.faces[1])) return false;

    // Inside when the four tetrahedra that u cuts the wing into fill it: their
    // unsigned volumes add up to the wing's.
    const double v0 = std::abs(signedVolume(w[0], w[1], w[2], w[3]));
    const double v1 = std::abs(signedVolume(pu, w[0], w[1], w[2]));
    const double v2 = std::abs(signedVolume(pu, w[0], w[1], w[3]));
    const double v3 = std::abs(signedVolume(pu, w[0], w[2], w[3]));
    const double v4 = std::abs(signedVolume(pu, w[1], w[2], w[3]));
    const double s = nA.length() + nB.length() + (w[2] - w[0]).cross(w[3] - w[0]).length() +
                     (w[2] - w[1]).cross(w[3] - w[1]).length();
    const double measure = 3.0 * std::abs(v0 - v1 - v2 - v3 - v4) / (0.125 * s);
    const bool inside = m_tolerance >= measure;
    if (inside) trace.info(L"PolySharpFoldRemover::isInTetrahedron: v%d (f%d/%d( is in Tetrahedron", u, wing.faces[0],
                           wing.faces[1]);
    return inside;
}

} // namespace Facetta
