#include "check/TrimSectionBuilder.h"

#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace Facetta {

namespace {

double distance2(const double* a, const double* b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// Grid cell of a point for the end-point lookup; far-away coordinates are
// clamped, which only crowds a cell.
struct Cell {
    std::int64_t i, j, k;
    bool operator==(const Cell& o) const { return i == o.i && j == o.j && k == o.k; }
};

struct CellHash {
    std::size_t operator()(const Cell& c) const {
        std::uint64_t h = static_cast<std::uint64_t>(c.i) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(c.j) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(c.k) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

std::int64_t cellIndex(double x, double size) {
    const double v = std::floor(x / size);
    constexpr double limit = 4.0e18;
    if (!(v > -limit)) return -static_cast<std::int64_t>(limit);
    if (!(v < limit)) return static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(v);
}

} // namespace

TrimSectionBuilder::TrimSectionBuilder(double tolerance) : m_same(tolerance / 32.0), m_shortest(tolerance / 128.0) {}

bool TrimSectionBuilder::meet(const double* a, const double* b) const { return distance2(a, b) < m_same * m_same; }

bool TrimSectionBuilder::cross(const double* const (&meshTriangle)[3], const double* const (&cutter)[3], double* start,
                               double* end) const {
    bool coplanar = false;
    if (!Numerix::MathematicalOperator::hasIntersection(meshTriangle[0], meshTriangle[1], meshTriangle[2], cutter[0],
                                                        cutter[1], cutter[2], coplanar, start, end, nullptr))
        return false;
    return !coplanar && distance2(start, end) >= m_shortest * m_shortest;
}

bool TrimSectionBuilder::add(std::int32_t faceId, std::int32_t otherId, const double* start, const double* end) {
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(faceId)) << 32) |
                              static_cast<std::uint32_t>(otherId);
    std::vector<std::size_t>& same = m_byKey[key];
    for (std::size_t index : same) {
        const Piece& p = m_pieces[index];
        if ((meet(p.start, start) && meet(p.end, end)) || (meet(p.start, end) && meet(p.end, start))) return false;
    }
    Piece piece{{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, faceId, otherId};
    same.push_back(m_pieces.size());
    m_pieces.push_back(piece);
    return true;
}

std::vector<TrimSectionBuilder::Section> TrimSectionBuilder::join() const {
    // Each piece end is filed in a grid of cell size m_same, so the partners
    // of a point lie in its own cell or one of the 26 around it.
    const double size = m_same > 0.0 ? m_same : std::numeric_limits<double>::min();
    auto cellOf = [&](const double* p) {
        return Cell{cellIndex(p[0], size), cellIndex(p[1], size), cellIndex(p[2], size)};
    };
    struct End {
        std::size_t piece;
        bool atEnd;
    };
    std::unordered_map<Cell, std::vector<End>, CellHash> grid;
    grid.reserve(2 * m_pieces.size());
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        grid[cellOf(m_pieces[i].start)].push_back({i, false});
        grid[cellOf(m_pieces[i].end)].push_back({i, true});
    }
    std::vector<char> used(m_pieces.size(), 0);

    // The unused piece end meeting p: the lowest piece, its start first.
    auto partner = [&](const double* p, End& found) {
        const Cell c = cellOf(p);
        bool any = false;
        for (std::int64_t di = -1; di <= 1; ++di)
            for (std::int64_t dj = -1; dj <= 1; ++dj)
                for (std::int64_t dk = -1; dk <= 1; ++dk) {
                    const auto it = grid.find(Cell{c.i + di, c.j + dj, c.k + dk});
                    if (it == grid.end()) continue;
                    for (const End& e : it->second) {
                        if (used[e.piece]) continue;
                        const Piece& q = m_pieces[e.piece];
                        if (!meet(p, e.atEnd ? q.end : q.start)) continue;
                        if (!any || e.piece < found.piece || (e.piece == found.piece && !e.atEnd)) found = e;
                        any = true;
                    }
                }
        return any;
    };
    auto pointOf = [](const Piece& q, bool atEnd) {
        PointOnFaceS p;
        const double* x = atEnd ? q.end : q.start;
        p.point[0] = x[0];
        p.point[1] = x[1];
        p.point[2] = x[2];
        p.faceId = q.faceId;
        p.otherId = q.otherId;
        return p;
    };

    std::vector<Section> sections;
    for (std::size_t s = 0; s < m_pieces.size(); ++s) {
        if (used[s]) continue;
        used[s] = 1;
        std::deque<PointOnFaceS> chain{pointOf(m_pieces[s], false), pointOf(m_pieces[s], true)};
        End e{};
        while (partner(chain.back().point, e)) {
            used[e.piece] = 1;
            chain.push_back(pointOf(m_pieces[e.piece], e.atEnd));
            chain.push_back(pointOf(m_pieces[e.piece], !e.atEnd));
        }
        while (partner(chain.front().point, e)) {
            used[e.piece] = 1;
            chain.push_front(pointOf(m_pieces[e.piece], e.atEnd));
            chain.push_front(pointOf(m_pieces[e.piece], !e.atEnd));
        }
        sections.emplace_back(chain.begin(), chain.end());
    }
    return sections;
}

bool TrimSectionBuilder::endOnBoundary(const PolyHedronI& mesh, const PointOnFaceS& point) const {
    std::int32_t ids[4];
    int count = 0;
    if (mesh.getVerticesOfFace(point.faceId, count, ids, true) != 0 || count < 3) return false;
    const double* v[3];
    for (int k = 0; k < 3; ++k) {
        v[k] = mesh.getPointerOfPoint(ids[k]);
        if (!v[k]) return false;
    }
    const double* p = point.point;
    for (int k = 0; k < 3; ++k) {
        if (!meet(p, v[k])) continue;
        std::vector<std::int32_t> faces, vertices;
        if (mesh.getAdjacentVerticesAndFacesOfVertex(ids[k], faces, vertices) < 0) return false;
        return faces.size() < vertices.size();
    }
    for (int k = 0; k < 3; ++k) {
        const double* a = v[k];
        const double* b = v[(k + 1) % 3];
        const double pa[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double pb[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
        const double c[3] = {pa[1] * pb[2] - pa[2] * pb[1], pa[2] * pb[0] - pa[0] * pb[2],
                             pa[0] * pb[1] - pa[1] * pb[0]};
        const double length2 = distance2(a, b);
        if (!(length2 > 0.0)) continue;
        if ((c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / length2 >= m_same * m_same) continue;
        std::vector<std::int32_t> faces;
        if (mesh.getAdjacentFacesOfEdge(ids[k], ids[(k + 1) % 3], faces) != 0) return false;
        return faces.size() == 1;
    }
    return false;
}

std::vector<TrimSectionBuilder::Section> TrimSectionBuilder::filter(const PolyHedronI& mesh,
                                                                    const std::vector<Section>& sections) const {
    std::vector<Section> kept;
    for (const Section& section : sections) {
        if (section.empty()) continue;
        // A lone piece shorter than the point tolerance has meeting ends but
        // encloses nothing; only a chain of pieces can be closed.
        const bool closed = section.size() > 2 && meet(section.front().point, section.back().point);
        if (closed || (endOnBoundary(mesh, section.front()) && endOnBoundary(mesh, section.back())))
            kept.push_back(section);
    }
    return kept;
}

} // namespace Facetta
