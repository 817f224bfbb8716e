// Minimum-weight triangulation of the hole loop by dynamic programming over
// all sub-polygons of the loop.
#include "cleaner/PolyHoleFiller.h"

#include <facetta/EPolyReturn.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Unit eigenvector of the largest eigenvalue of a symmetric 3x3 matrix by
// cyclic Jacobi rotations; false when the sweeps do not converge.
bool principalAxis(double a[3][3], Point3& axis) {
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double scale = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2] + off;
        if (off <= 1e-30 * scale || off == 0.0) {
            int best = 0;
            for (int k = 1; k < 3; ++k)
                if (a[k][k] > a[best][best]) best = k;
            axis = Point3{v[0][best], v[1][best], v[2][best]};
            return true;
        }
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    return false;
}

// Side of the square tiles of the triangulation table that threads share out.
constexpr int kTile = 16;
// Loops of at most this many corners are filled on the calling thread.
constexpr int kSerialCorners = 64;

// Position of the pair (i, j), i < j, in the row-wise upper triangle without diagonal.
std::size_t tableIndex(int i, int j, int n) {
    return static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(i) * static_cast<std::size_t>(2 * n - i - 3) / 2;
}

} // namespace

HoleFillWeight HoleFillWeight::combine(const HoleFillWeight& other, const HoleFillWeight& triangle) const {
    HoleFillWeight w;
    w.fold = std::max(fold, std::max(other.fold, triangle.fold));
    w.area = area + other.area + triangle.area;
    w.aspect = aspect + other.aspect + triangle.aspect;
    w.direction = direction + other.direction + triangle.direction;
    w.count = count + other.count + triangle.count;
    return w;
}

bool HoleFillWeight::isWorseThan(const HoleFillWeight& c, bool withDirection) const {
    if (withDirection) {
        const double mine = direction / count, theirs = c.direction / c.count;
        if (mine != theirs) return mine > theirs;
        if (fold != c.fold) return fold > c.fold;
        return area > c.area;
    }
    if (fold != c.fold) return fold > c.fold;
    const double larger = std::max(area, c.area);
    const double ratio = larger > 0.0 ? std::min(area, c.area) / larger : 1.0;
    if (ratio >= 0.9999995) {
        const double mine = aspect / count, theirs = c.aspect / c.count;
        if (mine != theirs) return mine > theirs;
    }
    return area > c.area;
}

double PolyHoleFiller::dihedralMeasure(double cosine, bool round) {
    const double cos5 = std::cos(0.08726646259971647);
    if (round && -cos5 <= cosine && cosine <= cos5) return 0.0;
    return -std::round(100.0 * cosine) / 100.0;
}

bool PolyHoleFiller::triangleShape(std::int32_t a, std::int32_t b, std::int32_t c, double& area, Point3& normal,
                                   double& aspect, double* deviation) const {
    Point3 pa, pb, pc;
    if (m_source->getCoordinatesOfPoint(a, pa) < 0 || m_source->getCoordinatesOfPoint(b, pb) < 0 ||
        m_source->getCoordinatesOfPoint(c, pc) < 0) {
        area = 0.0;
        return false;
    }
    Point3 n = (pc - pa).cross(pb - pa);
    const double length = n.length();
    area = 0.5 * length;
    if (area <= 1e-14) return false;
    normal = n * (1.0 / length);
    const double ab = (pb - pa).dot(pb - pa), bc = (pc - pb).dot(pc - pb), ca = (pa - pc).dot(pa - pc);
    aspect = std::max(ab, std::max(bc, ca)) / length;
    if (deviation) {
        const Point3 centre = (pa + pb + pc) * (1.0 / 3.0);
        double scatter[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        for (const Point3* p : {&pa, &pb, &pc}) {
            const Point3 d = *p - centre;
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s) scatter[r][s] += d[r] * d[s];
        }
        Point3 u;
        *deviation = principalAxis(scatter, u) ? 1.0 - std::fabs(u.dot(m_direction)) : 1.0;
    }
    return true;
}

HoleFillWeight PolyHoleFiller::triangleWeight(int i, int m, int k) const {
    const int n = m_loop->getNumberOfVertices();
    std::int32_t vi = -1, vm = -1, vk = -1;
    m_loop->getVertexId(i, vi);
    m_loop->getVertexId(m, vm);
    m_loop->getVertexId(k, vk);

    bool edgesFree = true;
    std::vector<std::int32_t> faces;
    for (const auto& [p, q] : {std::pair{vi, vm}, std::pair{vm, vk}, std::pair{vk, vi}}) {
        m_source->getAdjacentFacesOfEdge(p, q, faces);
        if (faces.size() > 1) edgesFree = false;
    }

    HoleFillWeight w;
    w.count = 1;
    const bool withDirection = hasDirection();
    double area = 0.0, aspect = 0.0, deviation = 0.0;
    Point3 normal{0.0, 0.0, 0.0};
    const bool shaped = triangleShape(vi, vm, vk, area, normal, aspect, withDirection ? &deviation : nullptr);
    w.area = area;
    if (!shaped || !edgesFree) {
        w.fold = 1.5;
        w.aspect = std::numeric_limits<double>::max();
        w.direction = withDirection ? 2.0 : 0.0;
        return w;
    }
    w.aspect = aspect;
    w.direction = deviation;
    auto foldAgainst = [&](int edgePosition) {
        const std::int32_t face = m_adjacentFaces[static_cast<std::size_t>(edgePosition)];
        if (face < 0) return;
        Point3 faceNormal;
        if (m_source->getNormalOfFace(face, faceNormal) < 0) return;
        w.fold = std::max(w.fold, dihedralMeasure(normal.dot(faceNormal), m_round));
    };
    if (m == i + 1) foldAgainst(i);
    if (k == m + 1) foldAgainst(m);
    if (i == 0 && k == n - 1) foldAgainst(n - 1);
    return w;
}

int PolyHoleFiller::createTriangle(int p, int q, int r) {
    std::int32_t ids[3] = {-1, -1, -1};
    m_workLoop->getVertexId(p, ids[0]);
    m_workLoop->getVertexId(q, ids[1]);
    m_workLoop->getVertexId(r, ids[2]);
    // A colour-less patch of a parameterised mesh gets no UV faces: its faces
    // are made on the 3D side only.
    PolyHedronI* target = m_work;
    if (m_uv && m_colorLess)
        if (auto* uvMesh = dynamic_cast<ParameterizedPolyHedronI*>(m_work)) target = uvMesh->get3DPolyHedron();
    std::int32_t face = -1;
    const int status = target->createFace(3, ids, face, -1);
    if (status < 0) return status;
    m_newFaces.push_back(face);
    return ePolySuccess;
}

int PolyHoleFiller::addTriangles(int i, int k, const std::vector<int>& split, int n) {
    // Explicit stack: long loops would otherwise recurse once per vertex.
    struct Task {
        int i, k, m;
        bool second;
    };
    std::vector<Task> stack{{i, k, -1, false}};
    while (!stack.empty()) {
        Task& t = stack.back();
        if (t.k == t.i + 2) {
            const int status = createTriangle(t.i, t.i + 2, t.i + 1);
            stack.pop_back();
            if (status < 0) return status;
            continue;
        }
        if (!t.second) {
            t.m = split[tableIndex(t.i, t.k, n)];
            t.second = true;
            if (t.m > t.i + 1) {
                stack.push_back({t.i, t.m, -1, false});
                continue;
            }
        }
        const Task done = t;
        stack.pop_back();
        const int status = createTriangle(done.i, done.k, done.m);
        if (status < 0) return status;
        if (done.m < done.k - 1) stack.push_back({done.m, done.k, -1, false});
    }
    return ePolySuccess;
}

int PolyHoleFiller::Fill() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::Fill");
    m_newFaces.clear();
    if (!m_progress) m_progress = getPolyProgressManager();
    const int n = m_loop->getNumberOfVertices();
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::Fill. size of loop= %d", n);

    std::vector<std::int32_t> ids;
    m_loop->getVertexIds(ids);
    m_adjacentFaces.assign(static_cast<std::size_t>(n), -1);
    std::vector<std::int32_t> faces;
    for (int i = 0; i < n; ++i) {
        const std::int32_t a = ids[static_cast<std::size_t>(i)], b = ids[static_cast<std::size_t>((i + 1) % n)];
        const int status = m_source->getAdjacentFacesOfEdge(a, b, faces);
        if (status >= 0 && !faces.empty()) m_adjacentFaces[static_cast<std::size_t>(i)] = faces.front();
        if (trace)
            logger.printLine(eLogLevelDetail2, L" curv= %d, sucv= %d, stat= %d, size of adjf= %d", a, b, status,
                             static_cast<int>(faces.size()));
    }

    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
    std::vector<HoleFillWeight> weights(size);
    std::vector<int> split(size, 0);
    const bool withDirection = hasDirection();
    std::atomic<int> stopped{0};
    PolyProgressManagerI* progress = m_progress;

    // The best triangulation of the corners i .. i + d from those of shorter spans.
    const auto solve = [&](int i, int d) {
        if (stopped.load() == ePolyStopped) return;
        const int k = i + d;
        const std::size_t at = tableIndex(i, k, n);
        HoleFillWeight best =
            weights[tableIndex(i, i + 1, n)].combine(weights[tableIndex(i + 1, k, n)], triangleWeight(i, i + 1, k));
        int bestSplit = i + 1;
        for (int m = i + 2; m < k; ++m) {
            const HoleFillWeight candidate =
                weights[tableIndex(i, m, n)].combine(weights[tableIndex(m, k, n)], triangleWeight(i, m, k));
            if (best.isWorseThan(candidate, withDirection)) {
                best = candidate;
                bestSplit = m;
            }
            if (progress->checkStopRequest()) {
                stopped.store(ePolyStopped);
                break;
            }
        }
        weights[at] = best;
        split[at] = bestSplit;
    };

    for (int i = 0; i < n - 1; ++i) weights[tableIndex(i, i + 1, n)] = HoleFillWeight{};
    for (int i = 0; i < n - 2; ++i) weights[tableIndex(i, i + 2, n)] = triangleWeight(i, i + 1, i + 2);
    // The table (rows i, columns k > i) is cut into square tiles. A cell
    // needs the cells left of it in its row and below it in its column, so
    // the tiles of one tile diagonal are independent of each other and need
    // only the diagonals before: threads share a diagonal's tiles and wait for
    // each other once per diagonal, not once per span of the loop (a wait
    // where idle threads spin, which under load cost far more than the work).
    // Every cell is found as the serial order would find it.
    const int tiles = (n + kTile - 1) / kTile;
    const auto solveTile = [&](int rowTile, int columnTile) {
        const int firstRow = rowTile * kTile, lastRow = std::min(n, firstRow + kTile) - 1;
        const int firstColumn = columnTile * kTile, lastColumn = std::min(n, firstColumn + kTile) - 1;
        for (int i = lastRow; i >= firstRow; --i)
            for (int k = std::max(firstColumn, i + 3); k <= lastColumn; ++k) solve(i, k - i);
    };
    // Small holes stay on the calling thread: a team costs more than their work.
#pragma omp parallel if (n > kSerialCorners)
    for (int diagonal = 0; diagonal < tiles; ++diagonal) {
#pragma omp for schedule(dynamic, 1)
        for (int rowTile = 0; rowTile < tiles - diagonal; ++rowTile) solveTile(rowTile, rowTile + diagonal);
    }
    if (stopped.load() == ePolyStopped) return ePolyStopped;

    const int status = addTriangles(0, n - 1, split, n);
    if (status < 0) return status;
    if (trace)
        logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::Fill. number of filling faces= %d",
                         static_cast<int>(m_newFaces.size()));
    return ePolySuccess;
}

} // namespace Facetta
