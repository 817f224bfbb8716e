#include "divider/DividerWork.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include "divider/DividerGeometry.h"

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

PolyFaceDivider::Work::Buffers& PolyFaceDivider::Work::takeBuffers(std::unique_ptr<Buffers>& own) {
    thread_local Buffers shared;
    Buffers* b = &shared;
    if (shared.inUse) {
        own = std::make_unique<Buffers>();
        b = own.get();
    }
    b->inUse = true;
    return *b;
}

PolyFaceDivider::Work::Work(PolyFaceDivider& divider)
    : m_d(divider), m_edges(*divider.m_workMesh), m_b(takeBuffers(m_own)), m_near(m_b.near), m_points(m_b.points),
      m_corners(m_b.corners), m_modified(m_b.modified), m_created(m_b.created), m_stack(m_b.stack),
      m_candidates(m_b.candidates), m_faces(m_b.faces), m_mark(m_b.mark), m_stamp(m_b.stamp), m_cell(m_b.cell) {
    const PolyHedronI& w = *divider.m_workMesh;
    const std::int32_t n = w.getPointCloudI()->getNumberOfPoints();
    m_points.assign(static_cast<std::size_t>(n), Point3());
    for (std::int32_t v = 0; v < n; ++v)
        if (const double* c = w.getPointerOfPoint(v)) m_points[static_cast<std::size_t>(v)] = Point3(c);
}

PolyFaceDivider::Work::~Work() { m_b.inUse = false; }

bool PolyFaceDivider::Work::faceOfEdge(const PolyFaceDivider& d, const PolyEdgeS& edge, std::int32_t& face,
                                       std::vector<std::int32_t>& faceVertices, int& edgePosition) {
    std::vector<std::int32_t> faces;
    d.m_workMesh->getAdjacentFacesOfEdge(edge, faces);
    if (faces.empty()) {
        GetLogger(nullptr).printLine(6, L"PolyFaceDivider::pointInTria Edge %d-%d's adjacent is EMPTY!!", edge[0],
                                     edge[1]);
        return false;
    }
    face = faces.front();
    const PolygonFaceS& r = *d.m_workMesh->getPointerOfFace(face);
    faceVertices.assign({r[0], r[1], r[2]});
    int j = 0;
    while (j < 3 && r[j] != edge[0]) ++j;
    if (j == 3) j = 0;
    edgePosition = r[(j + 1) % 3] == edge[1] ? j : (j + 2) % 3;
    return true;
}

bool PolyFaceDivider::Work::containsPoint(const PolyFaceDivider& d, std::int32_t face, const Point3& p) {
    if (d.m_axis0 < 0 || d.m_axis1 < 0) return false;
    const PolygonFaceS& r = *d.m_workMesh->getPointerOfFace(face);
    const Point3 p0(d.m_workMesh->getPointerOfPoint(r[0])), p1(d.m_workMesh->getPointerOfPoint(r[1])),
        p2(d.m_workMesh->getPointerOfPoint(r[2]));
    return divider::insideTriangle2D(p0, p1, p2, p, d.m_axis0, d.m_axis1);
}

void PolyFaceDivider::Work::traceLocation(const PolyFaceDivider& d, const Point3& p, bool found, std::int32_t face,
                                          const std::vector<std::int32_t>& faceVertices, int edgePosition) {
    (void)d;
    LoggerI& logger = GetLogger(nullptr);
    if (!logger.isEnabled("Facetta::PolyFaceDivider::pointInTria")) return;
    if (found && faceVertices.size() == 3)
        logger.printLine(2, L"PolyFaceDivider::pointInTria p(%g %g %g) in tria %d(%d %d %d), edge(%d)", p[0], p[1],
                         p[2], face, faceVertices[0], faceVertices[1], faceVertices[2], edgePosition);
    else
        logger.printLine(2, L"PolyFaceDivider::pointInTria p(%g %g %g) is OUTSIDE of faces", p[0], p[1], p[2]);
}

bool PolyFaceDivider::Work::walk(const Point3& p, std::int32_t& face) {
    PolyHedronI& w = *m_d.m_workMesh;
    const int i = m_d.m_axis0, j = m_d.m_axis1;
    if (i < 0 || j < 0) return false;
    std::int32_t f = m_hint;
    if (!w.isEffectiveFace(f)) {
        f = -1;
        if (w.getNextFace(f) != 0) return false;
    }
    const long limit = 64L + 2L * w.getNumberOfFaces();
    for (long step = 0; step < limit; ++step) {
        const PolygonFaceS& r = rec(f);
        const Point3 c[3] = {Point3(pt(r[0])), Point3(pt(r[1])),
                             Point3(pt(r[2]))};
        const double s = divider::orient2D(c[0], c[1], c[2], i, j);
        if (!(s != 0.0)) return false;
        const double sign = s > 0.0 ? 1.0 : -1.0;
        // Rotating the first edge tried keeps the walk from circling in a
        // triangulation that is not yet Delaunay.
        const int first = static_cast<int>(m_turn++ % 3u);
        int exit = -1;
        for (int kk = 0; kk < 3 && exit < 0; ++kk) {
            const int k = (first + kk) % 3;
            if (divider::orient2D(c[k], c[(k + 1) % 3], p, i, j) * sign < 0.0) exit = k;
        }
        if (exit < 0) {
            face = f;
            m_hint = f;
            return true;
        }
        std::int32_t next = -1;
        m_edges.each(r[exit], r[(exit + 1) % 3], [&](std::int32_t g) {
            if (next < 0 && g != f) next = g;
        });
        if (next < 0) return false;
        f = next;
    }
    return false;
}

void PolyFaceDivider::Work::facesNear(std::int32_t start, const Point3& p, double reach,
                                      std::vector<std::int32_t>& faces) {
    PolyHedronI& w = *m_d.m_workMesh;
    const int i = m_d.m_axis0, j = m_d.m_axis1;
    faces.clear();
    const std::size_t slots = static_cast<std::size_t>(w.getNumberOfFaceSlots());
    if (m_mark.size() < slots) m_mark.resize(slots, 0u);
    if (++m_stamp == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0u);
        m_stamp = 1;
    }
    auto near = [&](std::int32_t f) {
        const PolygonFaceS& r = rec(f);
        double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        double hi[2] = {-lo[0], -lo[1]};
        for (int k = 0; k < 3; ++k) {
            const double* c = pt(r[k]);
            lo[0] = std::min(lo[0], c[i]);
            hi[0] = std::max(hi[0], c[i]);
            lo[1] = std::min(lo[1], c[j]);
            hi[1] = std::max(hi[1], c[j]);
        }
        return p[i] >= lo[0] - reach && p[i] <= hi[0] + reach && p[j] >= lo[1] - reach && p[j] <= hi[1] + reach;
    };
    m_mark[static_cast<std::size_t>(start)] = m_stamp;
    faces.push_back(start);
    for (std::size_t n = 0; n < faces.size(); ++n) {
        const PolygonFaceS r = rec(faces[n]);
        for (int k = 0; k < 3; ++k) {
            m_edges.each(r[k], r[(k + 1) % 3], [&](std::int32_t g) {
                if (m_mark[static_cast<std::size_t>(g)] == m_stamp) return;
                m_mark[static_cast<std::size_t>(g)] = m_stamp;
                if (near(g)) faces.push_back(g);
            });
        }
    }
}

void PolyFaceDivider::Work::initGrid(const Point3* corners, int cornerCount, std::size_t vertexCount) {
    const int i = m_d.m_axis0, j = m_d.m_axis1;
    m_cell.clear();
    m_resolution = 0;
    if (i < 0 || j < 0 || cornerCount <= 0) return;
    double hi[2] = {corners[0][i], corners[0][j]};
    m_lo[0] = hi[0];
    m_lo[1] = hi[1];
    for (int k = 1; k < cornerCount; ++k) {
        m_lo[0] = std::min(m_lo[0], corners[k][i]);
        m_lo[1] = std::min(m_lo[1], corners[k][j]);
        hi[0] = std::max(hi[0], corners[k][i]);
        hi[1] = std::max(hi[1], corners[k][j]);
    }
    if (!(hi[0] > m_lo[0]) || !(hi[1] > m_lo[1])) return;
    m_resolution = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(vertexCount) / 2.0)), 1, 1024);
    m_scale[0] = m_resolution / (hi[0] - m_lo[0]);
    m_scale[1] = m_resolution / (hi[1] - m_lo[1]);
    m_cell.assign(static_cast<std::size_t>(m_resolution) * static_cast<std::size_t>(m_resolution), -1);
}

int PolyFaceDivider::Work::cellOf(const Point3& p) const {
    if (m_resolution <= 0) return -1;
    const double x = (p[m_d.m_axis0] - m_lo[0]) * m_scale[0], y = (p[m_d.m_axis1] - m_lo[1]) * m_scale[1];
    if (!(x >= 0.0 && y >= 0.0 && x < m_resolution && y < m_resolution)) return -1;
    return static_cast<int>(y) * m_resolution + static_cast<int>(x);
}

void PolyFaceDivider::Work::noteVertex(std::int32_t workId, const Point3& p) {
    const int c = cellOf(p);
    if (c >= 0) m_cell[static_cast<std::size_t>(c)] = workId;
}

bool PolyFaceDivider::Work::locate(const Point3& p, std::int32_t& face, std::vector<std::int32_t>& faceVertices,
                                   int& edgePosition) {
    face = -1;
    edgePosition = -1;
    faceVertices.clear();
    const int cell = cellOf(p);
    if (cell >= 0 && m_cell[static_cast<std::size_t>(cell)] >= 0) {
        const FaceIdList* around = m_d.m_workMesh->getPointerOfAdjacentFaces(m_cell[static_cast<std::size_t>(cell)]);
        if (around && !around->empty()) m_hint = *around->begin();
    }
    std::int32_t start = -1;
    if (!walk(p, start)) return m_d.pointInTria(p, face, faceVertices, edgePosition);
    PolyHedronI& w = *m_d.m_workMesh;
    const double onLine = m_d.m_tolerance * 0.03125 * 0.25;
    // A point within t/128 of an edge in 3D is within t/128 of it in the
    // plane, so the faces reaching that far hold every candidate.
    std::vector<std::int32_t>& near = m_near;
    facesNear(start, p, onLine * (1.0 + 1e-9) + 1e-300, near);

    // A point farther than t/128 from an edge's box in the plane is farther
    // than that from the edge in 3D: onLineSegment would refuse it. The slack
    // covers the rounding of the segment point it measures from.
    const int ai = m_d.m_axis0, aj = m_d.m_axis1;
    auto farFromBox = [&](const double* a, const double* b) {
        for (const int c : {ai, aj}) {
            const double lo = std::min(a[c], b[c]), hi = std::max(a[c], b[c]);
            const double size = std::max({std::abs(a[c]), std::abs(b[c]), std::abs(p[c])});
            const double slack = onLine * (1.0 + 1e-9) + 1e-14 * size;
            if (p[c] < lo - slack || p[c] > hi + slack) return true;
        }
        return false;
    };
    double best = m_d.m_tolerance * 128.0;
    PolyEdgeS chosen;
    bool have = false;
    for (std::int32_t f : near) {
        const PolygonFaceS r = *w.getPointerOfFace(f);
        for (int k = 0; k < 3; ++k) {
            const PolyEdgeS e(r[k], r[(k + 1) % 3]);
            if (have && e == chosen) continue;
            const double* ea = pt(e[0]);
            const double* eb = pt(e[1]);
            if (farFromBox(ea, eb)) continue;
            double t = 0.0, distance = 0.0;
            const Point3 a(ea), b(eb);
            if (!Numerix::MathematicalOperator::onLineSegment(p, a, b, onLine, &t, &distance)) continue;
            if (!(distance < best || (have && distance == best && e < chosen))) continue;
            if (m_edges.count(e[0], e[1]) != 2) continue;
            chosen = e;
            best = distance;
            have = true;
        }
    }
    bool found = false;
    if (have) found = faceOfEdge(m_d, chosen, face, faceVertices, edgePosition);
    if (!found) {
        std::int32_t first = -1;
        for (std::int32_t f : near)
            if ((first < 0 || f < first) && containsPoint(m_d, f, p)) first = f;
        if (first < 0) return m_d.pointInTria(p, face, faceVertices, edgePosition);
        const PolygonFaceS& r = *w.getPointerOfFace(first);
        face = first;
        faceVertices.assign({r[0], r[1], r[2]});
        found = true;
    }
    traceLocation(m_d, p, found, face, faceVertices, edgePosition);
    return found;
}

void PolyFaceDivider::Work::crossingEdges(std::int32_t a, std::int32_t b, std::vector<PolyEdgeS>& edges) {
    PolyHedronI& w = *m_d.m_workMesh;
    edges.clear();
    const Point3 pa(pt(a)), pb(pt(b));
    const int i = m_d.m_axis0, j = m_d.m_axis1;
    std::vector<std::int32_t>& start = m_faces;
    w.getAdjacentFacesOfVertex(a, start);
    const double length2D = std::hypot(pb[i] - pa[i], pb[j] - pa[j]);
    std::vector<PolyEdgeS>& candidates = m_candidates;
    candidates.clear();
    auto touches = [&](const PolyEdgeS& e) { return e[0] == a || e[1] == a || e[0] == b || e[1] == b; };
    const PolyHedron* fast = m_edges.fast();
    // A small work mesh is cheaper to scan whole than to search near the
    // segment; the candidates are filtered alike below.
    constexpr std::size_t kScanWhole = 96;
    if (fast && fast->faceTable().size() <= kScanWhole) {
        const std::vector<PolygonFaceS>& table = fast->faceTable();
        for (std::int32_t f = 0; f < static_cast<std::int32_t>(table.size()); ++f) {
            if (!fast->isEffectiveFaceSlot(f)) continue;
            const PolygonFaceS& r = table[static_cast<std::size_t>(f)];
            for (int k = 0; k < 3; ++k) {
                const PolyEdgeS e(r[k], r[(k + 1) % 3]);
                if (!touches(e)) candidates.push_back(e);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    } else if (i >= 0 && j >= 0 && !start.empty() && length2D > 0.0) {
        // Faces that come near the segment in the plane: every crossing edge
        // belongs to one, and they are connected, starting at a's fan.
        const double reach = 2.0 * m_d.m_tolerance * 0.03125 * 0.25 + 1e-12 * (1.0 + length2D);
        const double lo0 = std::min(pa[i], pb[i]) - reach, hi0 = std::max(pa[i], pb[i]) + reach;
        const double lo1 = std::min(pa[j], pb[j]) - reach, hi1 = std::max(pa[j], pb[j]) + reach;
        auto near = [&](std::int32_t f) {
            const PolygonFaceS& r = *w.getPointerOfFace(f);
            double bl0 = std::numeric_limits<double>::max(), bl1 = bl0, bh0 = -bl0, bh1 = -bl0;
            double sdMin = bl0, sdMax = -bl0;
            for (int k = 0; k < 3; ++k) {
                const Point3 c(pt(r[k]));
                bl0 = std::min(bl0, c[i]);
                bh0 = std::max(bh0, c[i]);
                bl1 = std::min(bl1, c[j]);
                bh1 = std::max(bh1, c[j]);
                const double sd = divider::orient2D(pa, pb, c, i, j) / length2D;
                sdMin = std::min(sdMin, sd);
                sdMax = std::max(sdMax, sd);
            }
            return bh0 >= lo0 && bl0 <= hi0 && bh1 >= lo1 && bl1 <= hi1 && sdMin <= reach && sdMax >= -reach;
        };
        const std::size_t slots = static_cast<std::size_t>(w.getNumberOfFaceSlots());
        if (m_mark.size() < slots) m_mark.resize(slots, 0u);
        if (++m_stamp == 0) {
            std::fill(m_mark.begin(), m_mark.end(), 0u);
            m_stamp = 1;
        }
        std::vector<std::int32_t> faces;
        for (std::int32_t f : start) {
            if (m_mark[static_cast<std::size_t>(f)] == m_stamp) continue;
            m_mark[static_cast<std::size_t>(f)] = m_stamp;
            faces.push_back(f);
        }
        for (std::size_t n = 0; n < faces.size(); ++n) {
            const PolygonFaceS r = *w.getPointerOfFace(faces[n]);
            for (int k = 0; k < 3; ++k) {
                const PolyEdgeS e(r[k], r[(k + 1) % 3]);
                if (!touches(e)) candidates.push_back(e);
                m_edges.each(e[0], e[1], [&](std::int32_t g) {
                    if (m_mark[static_cast<std::size_t>(g)] == m_stamp) return;
                    m_mark[static_cast<std::size_t>(g)] = m_stamp;
                    if (near(g)) faces.push_back(g);
                });
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    } else {
        m_d.interiorEdges(candidates);
    }
    for (const PolyEdgeS& e : candidates) {
        if (e[0] == a || e[1] == a || e[0] == b || e[1] == b) continue;
        if (!m_d.isProperCrossing(pa, pb, Point3(pt(e[0])), Point3(pt(e[1]))))
            continue;
        if (m_edges.count(e[0], e[1]) == 2) edges.push_back(e);
    }
}

} // namespace Facetta
