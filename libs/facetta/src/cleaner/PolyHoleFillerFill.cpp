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
#include <unordered_map>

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

namespace {

// Area, unit normal of the triangle a, c, b, aspect and, when asked, the
// deviation of its longest spread from the direction; false when degenerate.
bool shapeOf(const Point3& pa, const Point3& pb, const Point3& pc, const Point3& direction, double& area,
             Point3* normal, double& aspect, double* deviation) {
    Point3 n = (pc - pa).cross(pb - pa);
    const double length = n.length();
    area = 0.5 * length;
    if (area <= 1e-14) return false;
    if (normal) *normal = n * (1.0 / length);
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
        *deviation = principalAxis(scatter, u) ? 1.0 - std::fabs(u.dot(direction)) : 1.0;
    }
    return true;
}

} // namespace

bool PolyHoleFiller::triangleShape(std::int32_t a, std::int32_t b, std::int32_t c, double& area, Point3& normal,
                                   double& aspect, double* deviation) const {
    Point3 pa, pb, pc;
    if (m_source->getCoordinatesOfPoint(a, pa) < 0 || m_source->getCoordinatesOfPoint(b, pb) < 0 ||
        m_source->getCoordinatesOfPoint(c, pc) < 0) {
        area = 0.0;
        return false;
    }
    return shapeOf(pa, pb, pc, m_direction, area, &normal, aspect, deviation);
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

    // What every candidate triangle needs of the source mesh, looked up once:
    // the corners, the normals of the faces on the loop edges and the pairs
    // of loop positions whose vertices share an edge of two or more faces.
    const FillGeometry geometry = fillGeometry(ids);

    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
    const bool withDirection = hasDirection();
    // The table keeps a fold in hundredths (every fold is a whole number of
    // hundredths), the sums of area and aspect, the direction sum only when a
    // direction is set, and no triangle count: the triangulation of the
    // corners i .. k always has k - i - 1 triangles.
    std::vector<std::int16_t> folds(size, -100);
    std::vector<double> areas(size, 0.0), aspects(size, 0.0), directions(withDirection ? size : 0, 0.0);
    std::vector<int> split(size, 0);
    // Without a direction a copy by columns as well: a cell reads its row
    // left of it and its column below it, both in order.
    const std::size_t columnSize = withDirection ? 0 : size;
    std::vector<std::int16_t> columnFolds(columnSize, -100);
    std::vector<double> columnAreas(columnSize, 0.0), columnAspects(columnSize, 0.0);
    const auto columnIndex = [](int m, int k) {
        return static_cast<std::size_t>(k) * static_cast<std::size_t>(k - 1) / 2 + static_cast<std::size_t>(m);
    };
    const auto load = [&](int i, int k) {
        const std::size_t at = tableIndex(i, k, n);
        HoleFillWeight w;
        w.fold = folds[at] / 100.0;
        w.area = areas[at];
        w.aspect = aspects[at];
        w.direction = withDirection ? directions[at] : 0.0;
        w.count = k - i - 1;
        return w;
    };
    const auto store = [&](int i, int k, const HoleFillWeight& w) {
        const std::size_t at = tableIndex(i, k, n);
        folds[at] = static_cast<std::int16_t>(std::lround(w.fold * 100.0));
        areas[at] = w.area;
        aspects[at] = w.aspect;
        if (withDirection) {
            directions[at] = w.direction;
        } else {
            const std::size_t column = columnIndex(i, k);
            columnFolds[column] = folds[at];
            columnAreas[column] = w.area;
            columnAspects[column] = w.aspect;
        }
    };
    const auto triangle = [&](int i, int m, int k) { return fastTriangleWeight(geometry, i, m, k); };

    std::atomic<int> stopped{0};
    PolyProgressManagerI* progress = m_progress;

    // The best triangulation of the corners i .. i + d from those of shorter
    // spans, with a direction: weights as they are.
    const auto solveAlong = [&](int i, int d) {
        const int k = i + d;
        HoleFillWeight best = load(i, i + 1).combine(load(i + 1, k), triangle(i, i + 1, k));
        int bestSplit = i + 1;
        for (int m = i + 2; m < k; ++m) {
            const HoleFillWeight candidate = load(i, m).combine(load(m, k), triangle(i, m, k));
            if (best.isWorseThan(candidate, true)) {
                best = candidate;
                bestSplit = m;
            }
            if (progress->checkStopRequest()) {
                stopped.store(ePolyStopped);
                break;
            }
        }
        store(i, k, best);
        split[tableIndex(i, k, n)] = bestSplit;
    };

    // Without a direction: the same choice as HoleFillWeight::isWorseThan
    // and combine make, on the table's own numbers (folds in hundredths).
    const bool round = m_round;
    const auto plainTriangle = [&](int i, int m, int k, int& fold, double& area, double& aspect) {
        const std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(m), c = static_cast<std::size_t>(k);
        area = 0.0;
        fold = 150;
        aspect = std::numeric_limits<double>::max();
        if (!geometry.placed[a] || !geometry.placed[b] || !geometry.placed[c]) return;
        const Point3& pa = geometry.points[a];
        const Point3& pb = geometry.points[b];
        const Point3& pc = geometry.points[c];
        const Point3 normal = (pc - pa).cross(pb - pa);
        const double length = normal.length();
        area = 0.5 * length;
        if (area <= 1e-14) return;
        if (!geometry.crowded.empty() && (geometry.crowded.count(pairKey(i, m)) || geometry.crowded.count(pairKey(m, k)) ||
                                          geometry.crowded.count(pairKey(k, i))))
            return;
        const double ab = (pb - pa).dot(pb - pa), bc = (pc - pb).dot(pc - pb), ca = (pa - pc).dot(pa - pc);
        aspect = std::max(ab, std::max(bc, ca)) / length;
        fold = -100;
        const bool first = m == i + 1, second = k == m + 1, closing = i == 0 && k == n - 1;
        if (!first && !second && !closing) return;
        const Point3 unit = normal * (1.0 / length);
        double measure = -1.0;
        auto foldAgainst = [&](int edgePosition) {
            const std::size_t e = static_cast<std::size_t>(edgePosition);
            if (geometry.edgeNormalKnown[e])
                measure = std::max(measure, dihedralMeasure(unit.dot(geometry.edgeNormals[e]), round));
        };
        if (first) foldAgainst(i);
        if (second) foldAgainst(m);
        if (closing) foldAgainst(n - 1);
        fold = static_cast<int>(std::lround(measure * 100.0));
    };
    const auto solvePlain = [&](int i, int d) {
        const int k = i + d;
        const double count = k - i - 1;
        // Row i of the table: (i, m) lies at row + m - 1.
        const std::size_t row = static_cast<std::size_t>(i) * static_cast<std::size_t>(2 * n - i - 3) / 2;
        int bestFold, triFold;
        double bestArea, bestAspect, triArea, triAspect;
        const std::size_t column = columnIndex(0, k); // (m, k) lies at column + m
        {
            const std::size_t right = column + static_cast<std::size_t>(i + 1);
            plainTriangle(i, i + 1, k, triFold, triArea, triAspect);
            bestFold = std::max(-100, std::max(static_cast<int>(columnFolds[right]), triFold));
            bestArea = 0.0 + columnAreas[right] + triArea;
            bestAspect = 0.0 + columnAspects[right] + triAspect;
        }
        int bestSplit = i + 1;
        for (int m = i + 2; m < k; ++m) {
            const std::size_t left = row + static_cast<std::size_t>(m - 1), right = column + static_cast<std::size_t>(m);
            const int partFold = std::max(static_cast<int>(folds[left]), static_cast<int>(columnFolds[right]));
            const double partArea = areas[left] + columnAreas[right];
            // The triangle only adds fold and area: a candidate whose two
            // parts fold more than the best, or as much with clearly more
            // area, cannot win.
            const bool hopeless = partFold > bestFold || (partFold == bestFold && bestArea < partArea * 0.999999);
            if (!hopeless) {
                plainTriangle(i, m, k, triFold, triArea, triAspect);
                const int fold = std::max(partFold, triFold);
                const double area = partArea + triArea;
                const double aspect = aspects[left] + columnAspects[right] + triAspect;
                bool better;
                if (bestFold != fold) {
                    better = bestFold > fold;
                } else {
                    const double larger = std::max(bestArea, area), smaller = std::min(bestArea, area);
                    // Clear cases without the division of the ratio test.
                    bool close;
                    if (smaller < larger * 0.999999)
                        close = false;
                    else if (smaller > larger * 0.9999999)
                        close = true;
                    else
                        close = (larger > 0.0 ? smaller / larger : 1.0) >= 0.9999995;
                    int order = 0; // sign of (best's mean aspect - candidate's)
                    if (close) {
                        if (bestAspect > aspect * (1.0 + 1e-14))
                            order = 1;
                        else if (aspect > bestAspect * (1.0 + 1e-14))
                            order = -1;
                        else {
                            const double mine = bestAspect / count, theirs = aspect / count;
                            order = mine > theirs ? 1 : (mine < theirs ? -1 : (mine == theirs ? 0 : -1));
                        }
                    }
                    better = order != 0 ? order > 0 : bestArea > area;
                }
                if (better) {
                    bestFold = fold;
                    bestArea = area;
                    bestAspect = aspect;
                    bestSplit = m;
                }
            }
            if (progress->checkStopRequest()) {
                stopped.store(ePolyStopped);
                break;
            }
        }
        const std::size_t at = tableIndex(i, k, n), below = column + static_cast<std::size_t>(i);
        folds[at] = columnFolds[below] = static_cast<std::int16_t>(bestFold);
        areas[at] = columnAreas[below] = bestArea;
        aspects[at] = columnAspects[below] = bestAspect;
        split[at] = bestSplit;
    };
    const auto solve = [&](int i, int d) {
        if (stopped.load(std::memory_order_relaxed) == ePolyStopped) return;
        if (withDirection)
            solveAlong(i, d);
        else
            solvePlain(i, d);
    };

    for (int i = 0; i < n - 2; ++i) store(i, i + 2, triangle(i, i + 1, i + 2));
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

PolyHoleFiller::FillGeometry PolyHoleFiller::fillGeometry(const std::vector<std::int32_t>& ids) const {
    const int n = static_cast<int>(ids.size());
    FillGeometry g;
    g.points.resize(ids.size());
    g.placed.assign(ids.size(), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) g.placed[i] = m_source->getCoordinatesOfPoint(ids[i], g.points[i]) >= 0;
    g.edgeNormals.resize(ids.size());
    g.edgeNormalKnown.assign(ids.size(), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::int32_t face = i < m_adjacentFaces.size() ? m_adjacentFaces[i] : -1;
        g.edgeNormalKnown[i] = face >= 0 && m_source->getNormalOfFace(face, g.edgeNormals[i]) >= 0;
    }
    // Two loop vertices share faces only when one is next to the other.
    std::unordered_map<std::int32_t, std::vector<int>> positions;
    for (int i = 0; i < n; ++i) positions[ids[static_cast<std::size_t>(i)]].push_back(i);
    std::vector<std::int32_t> around, faces;
    for (int i = 0; i < n; ++i) {
        const std::int32_t v = ids[static_cast<std::size_t>(i)];
        m_source->getAdjacentVerticesOfVertex(v, around);
        for (std::int32_t q : around) {
            if (q == v) continue;
            const auto at = positions.find(q);
            if (at == positions.end()) continue;
            m_source->getAdjacentFacesOfEdge(v, q, faces);
            if (faces.size() <= 1) continue;
            for (int j : at->second) g.crowded.insert(pairKey(i, j));
        }
    }
    return g;
}

HoleFillWeight PolyHoleFiller::fastTriangleWeight(const FillGeometry& g, int i, int m, int k) const {
    const int n = static_cast<int>(g.points.size());
    HoleFillWeight w;
    w.count = 1;
    const bool withDirection = hasDirection();
    double area = 0.0, aspect = 0.0, deviation = 0.0;
    Point3 normal{0.0, 0.0, 0.0};
    const std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(m), c = static_cast<std::size_t>(k);
    // Only a triangle on a loop edge is held against a face's normal.
    const bool onLoopEdge = m == i + 1 || k == m + 1 || (i == 0 && k == n - 1);
    const bool shaped = g.placed[a] && g.placed[b] && g.placed[c] &&
                        shapeOf(g.points[a], g.points[b], g.points[c], m_direction, area,
                                onLoopEdge ? &normal : nullptr, aspect, withDirection ? &deviation : nullptr);
    const bool edgesFree = g.crowded.empty() || (!g.crowded.count(pairKey(i, m)) && !g.crowded.count(pairKey(m, k)) &&
                                                 !g.crowded.count(pairKey(k, i)));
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
        const std::size_t e = static_cast<std::size_t>(edgePosition);
        if (!g.edgeNormalKnown[e]) return;
        w.fold = std::max(w.fold, dihedralMeasure(normal.dot(g.edgeNormals[e]), m_round));
    };
    if (m == i + 1) foldAgainst(i);
    if (k == m + 1) foldAgainst(m);
    if (i == 0 && k == n - 1) foldAgainst(n - 1);
    return w;
}

} // namespace Facetta
