// Count and repair of skewed triangles (PolyHedronOperator::countSkewedFace,
// removeSkewedFace).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolygonFaceS.h>

#include "mesh/TraceScope.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// height / longest edge of a triangle; false for a quadrangle, a face that is
// not effective and a triangle shrunk to a point (0 / 0).
bool skewOfTriangle(const PolyHedronI& mesh, std::int32_t faceId, double& measure) {
    double height = 0.0, longest = 0.0;
    if (mesh.getAspectRatioOfFace(faceId, height, &longest) != 0 || !(longest > 0.0)) return false;
    measure = height / longest;
    return true;
}

// Circumcircle from the barycentric weights of the centre. A degenerate
// triangle gives values that are not finite, so no strict inside test holds.
void getCircumCircle(const Point3& p0, const Point3& p1, const Point3& p2, Point3& centre, double& radius) {
    const double a2 = (p1 - p2).squaredLength(), b2 = (p2 - p0).squaredLength(), c2 = (p0 - p1).squaredLength();
    const double cross = (p1 - p0).cross(p2 - p0).length();
    radius = std::sqrt(a2) * std::sqrt(b2) * std::sqrt(c2) / (2.0 * cross);
    const double w0 = a2 * (b2 + c2 - a2), w1 = b2 * (c2 + a2 - b2), w2 = c2 * (a2 + b2 - c2);
    centre = (p0 * w0 + p1 * w1 + p2 * w2) / (4.0 * cross * cross);
}

bool insideCircumCircle(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& q) {
    Point3 centre;
    double radius = 0.0;
    getCircumCircle(p0, p1, p2, centre, radius);
    return (q - centre).length() < radius;
}

double longestEdgeOf(const Point3* p) {
    return std::max({(p[1] - p[2]).length(), (p[2] - p[0]).length(), (p[0] - p[1]).length()});
}

// True when every face on the edge is a triangle: only then can the edge be split.
bool trianglesOnly(const PolyHedronI& mesh, const std::vector<std::int32_t>& faces) {
    for (std::int32_t f : faces) {
        const PolygonFaceS* rec = mesh.getPointerOfFace(f);
        if (!rec || !rec->isTriangle()) return false;
    }
    return true;
}

} // namespace

int PolyHedronOperator::countSkewedFace(const PolyHedronI& mesh, double threshold, int& count,
                                        std::vector<std::int32_t>* skewedFaces,
                                        std::vector<std::int32_t>* neighborFaces) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::countSkewedFace", TraceScope::EnterExit);
    PolyProgressManagerI* progress = getPolyProgressManager();
    count = 0;
    std::vector<std::int32_t> found;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        double measure = 0.0;
        if (skewOfTriangle(mesh, f, measure) && threshold >= measure) {
            ++count;
            found.push_back(f);
        }
        if (progress->checkStopRequest()) return 256;
    }

    if (neighborFaces) {
        std::vector<std::int32_t> around, edgeFaces;
        std::int32_t ids[4];
        for (std::int32_t g : found) {
            int n = 0;
            if (mesh.getVerticesOfFace(g, n, ids, true) != 0) return -9;
            for (int i = 0; i < n; ++i) {
                if (mesh.getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], edgeFaces) != 0) continue;
                for (std::int32_t h : edgeFaces)
                    if (h != g) around.push_back(h);
            }
        }
        std::sort(around.begin(), around.end());
        around.erase(std::unique(around.begin(), around.end()), around.end());
        neighborFaces->swap(around);
    }
    if (skewedFaces) skewedFaces->swap(found);
    trace.info(L"countSkewedFace: threshold= %g, %d skewed faces found.", threshold, count);
    return 0;
}

int PolyHedronOperator::removeSkewedFace(PolyHedronI& mesh, double threshold, int& count,
                                         std::vector<std::int32_t>* touchedFaces) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::removeSkewedFace", TraceScope::EnterExit);
    trace.info(L"\nenter removeSkewedFace: threshold= %g", threshold);
    count = 0;
    PolyProgressManagerI* progress = getPolyProgressManager();
    const double flipTolerance = std::cos(0.0002617993877991494);
    const bool withCoordinates = trace.on() && trace.logger().getLogLevel() <= 2;

    // Most skewed first; equal measures in ascending face id.
    std::vector<std::pair<double, std::int32_t>> candidates;
    std::int32_t ids[4];
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        int n = 0;
        double measure = 0.0;
        if (mesh.getVerticesOfFace(f, n, ids, true) != 0 || n != 3) continue;
        if (skewOfTriangle(mesh, f, measure) && threshold >= measure) candidates.emplace_back(measure, f);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });

    std::set<std::int32_t> touched;
    std::set<PolyEdgeS> newEdges;
    std::vector<std::int32_t> edgeFaces, changed, created, otherIds;
    int edits = 0;

    // Splits edge (a, b) at its midpoint; false when a face on it is a
    // quadrangle, which cannot be split. status receives a failure's -9.
    auto split = [&](std::int32_t a, std::int32_t b, const wchar_t* suffix, int& status) {
        status = 0;
        if (mesh.getAdjacentFacesOfEdge(a, b, edgeFaces) != 0 || edgeFaces.empty() ||
            !trianglesOnly(mesh, edgeFaces))
            return false;
        Point3 pa, pb;
        mesh.getCoordinatesOfPoint(a, pa);
        mesh.getCoordinatesOfPoint(b, pb);
        const Point3 mid = (pa + pb) * 0.5;
        if (withCoordinates)
            trace.line(2, L"removeSkewedFace: divide edge %d(%g %g %g) - %d(%g %g %g) by midpoint(%g %g %g).", a,
                       pa[0], pa[1], pa[2], b, pb[0], pb[1], pb[2], mid[0], mid[1], mid[2]);
        std::int32_t m = -1;
        int st = mesh.createVertex(mid, m, -1);
        if (st != 0) {
            logAlways(5, L" removeSkewedFace->createVertex%s: status= %d", suffix, st);
            status = -9;
            return false;
        }
        st = mesh.splitTriangle(a, b, m, changed, created, true);
        if (st != 0) {
            logAlways(5, L" removeSkewedFace->splitTriangle%s: status= %d", suffix, st);
            status = -9;
            return false;
        }
        touched.insert(changed.begin(), changed.end());
        touched.insert(created.begin(), created.end());
        newEdges.emplace(a, m);
        newEdges.emplace(b, m);
        return true;
    };

    for (const auto& candidate : candidates) {
        const std::int32_t face = candidate.second;
        trace.line(2, L" remove face %d, aspect ratio= %g", face, candidate.first);
        int n = 0;
        double area = 0.0;
        if (mesh.getVerticesOfFace(face, n, ids, true) != 0 || n != 3 || touched.count(face) != 0 ||
            !mesh.getAreaOfFace(face, area))
            continue;
        Point3 p[3];
        for (int i = 0; i < 3; ++i) mesh.getCoordinatesOfPoint(ids[i], p[i]);

        // Edge i lies opposite corner i; longest first, ties in edge order.
        const double length[3] = {(p[1] - p[2]).length(), (p[2] - p[0]).length(), (p[0] - p[1]).length()};
        int order[3] = {0, 1, 2};
        std::stable_sort(order, order + 3, [&](int x, int y) { return length[x] > length[y]; });
        const double lmax = length[order[0]], lmid = length[order[1]], lmin = length[order[2]];
        const std::int32_t H = ids[order[0]], w = ids[order[1]], I = ids[order[2]];
        const Point3 &pH = p[order[0]], &pw = p[order[1]];
        trace.line(2, L" wlmax= %g, wlmin= %g, area= %g, height2= %g, aspectratio= %g", lmax, lmin, area,
                   2.0 * area / lmax, 2.0 * area / (lmax * lmax));
        if (2.0 * area / lmax / lmax > threshold) continue;

        int st = mesh.getAdjacentFacesOfEdge(w, I, edgeFaces);
        if (st != 0) {
            logAlways(5, L" removeSkewedFace->getAdjacentFacesOfEdge: status= %d", st);
            return -9;
        }
        bool repaired = false;
        if (edgeFaces.size() == 2) {
            const std::int32_t first = edgeFaces[0], second = edgeFaces[1];
            const std::int32_t other = first == face ? second : first;
            st = mesh.getVerticesOfFace(other, otherIds, true);
            if (st != 0) {
                logAlways(5, L" removeSkewedFace->getVerticesOfFace: status= %d", st);
                return -9;
            }
            if (otherIds.size() == 3) {
                std::int32_t q = -1;
                for (std::int32_t v : otherIds)
                    if (v != w && v != I) {
                        q = v;
                        break;
                    }
                Point3 po[3], pq;
                for (int i = 0; i < 3; ++i) mesh.getCoordinatesOfPoint(otherIds[static_cast<std::size_t>(i)], po[i]);
                mesh.getCoordinatesOfPoint(q, pq);
                const double otherMax = longestEdgeOf(po);
                double otherArea = 0.0;
                const bool otherSkewed =
                    !mesh.getAreaOfFace(other, otherArea) || !(2.0 * otherArea / otherMax / otherMax > threshold);
                Point3 n1, n2;
                // A face too thin for a unit normal (status 1) is simply not coplanar.
                st = mesh.getNormalOfFace(first, n1);
                if (st < 0) {
                    logAlways(5, L" removeSkewedFace->getNormalOfFace_1: status= %d", st);
                    return -9;
                }
                st = mesh.getNormalOfFace(second, n2);
                if (st < 0) {
                    logAlways(5, L" removeSkewedFace->getNormalOfFace_2: status= %d", st);
                    return -9;
                }
                if (!otherSkewed && n1.dot(n2) >= flipTolerance && insideCircumCircle(p[0], p[1], p[2], pq)) {
                    trace.line(2, L"removeSkewedFace: flip f%d and f%d", first, second);
                    st = mesh.flipTriangleEdge(w, I, changed, false);
                    if (st != 0) {
                        logAlways(5, L" removeSkewedFace->flipTriangleEdge: status= %d", st);
                        return -9;
                    }
                    touched.insert(changed.begin(), changed.end());
                    ++edits;
                    repaired = true;
                }
                if (!repaired && lmid / lmax >= 0.95) {
                    // A needle: w close to the line from q through H.
                    const Point3 u = (pH - pq).normalized();
                    const double wl = (pw - pq).length();
                    const Point3 foot = pq + u * (pw - pq).dot(u);
                    const double dist = (pw - foot).length();
                    trace.line(2, L" 95percent lmin= %g, wl= %g, dist= %g", lmin, wl, dist);
                    if (wl <= lmin + lmin && dist <= 0.01) {
                        trace.line(2, L"removeSkewedFace: collapse edge v%d - v%d -> v%d.", H, w, H);
                        st = mesh.collapseTriangleEdge(H, w, changed, created, false, false, 1e-14);
                        if (st != 0) {
                            logAlways(5, L" removeSkewedFace->collapseTriangleEdge: status= %d", st);
                            return -9;
                        }
                        touched.insert(changed.begin(), changed.end());
                        touched.insert(created.begin(), created.end());
                        ++edits;
                        repaired = true;
                    }
                }
            }
        }
        if (repaired) continue;

        if (split(w, I, L"", st)) {
            ++edits;
            if (lmid / lmax >= 0.95) {
                split(H, I, L"_2", st);
                if (st != 0) return st;
            }
        } else if (st != 0) {
            return st;
        }
    }

    // New edges become Delaunay edges of their two triangles.
    for (const PolyEdgeS& e : newEdges) {
        if (mesh.getAdjacentFacesOfEdge(e[0], e[1], edgeFaces) != 0 || edgeFaces.size() != 2) continue;
        const std::int32_t A = edgeFaces[0], B = edgeFaces[1];
        std::int32_t ia[4], ib[4];
        int na = 0, nb = 0;
        if (mesh.getVerticesOfFace(A, na, ia, true) != 0 || mesh.getVerticesOfFace(B, nb, ib, true) != 0 || na != 3 ||
            nb != 3)
            continue;
        auto offEdge = [&](const std::int32_t* v) {
            for (int i = 0; i < 3; ++i)
                if (v[i] != e[0] && v[i] != e[1]) return v[i];
            return v[0];
        };
        Point3 pa[3], pb[3], a, b;
        for (int i = 0; i < 3; ++i) {
            mesh.getCoordinatesOfPoint(ia[i], pa[i]);
            mesh.getCoordinatesOfPoint(ib[i], pb[i]);
        }
        mesh.getCoordinatesOfPoint(offEdge(ia), a);
        mesh.getCoordinatesOfPoint(offEdge(ib), b);
        if (!insideCircumCircle(pa[0], pa[1], pa[2], b) && !insideCircumCircle(pb[0], pb[1], pb[2], a)) continue;
        trace.line(2, L"removeSkewedFace: flip f%d and f%d", A, B);
        const int st = mesh.flipTriangleEdge(e[0], e[1], changed, false);
        if (st != 0) {
            logAlways(5, L" removeSkewedFace->flipTriangleEdge_2: status= %d", st);
            return -9;
        }
    }

    if (progress->checkStopRequest()) return 256;
    trace.info(L"removeSkewedFace: iteration %d , numd= %d", 0, edits);
    count += edits;
    if (touchedFaces) {
        touchedFaces->clear();
        for (std::int32_t f : touched)
            if (mesh.isEffectiveFace(f)) touchedFaces->push_back(f);
    }
    trace.info(L"removeSkewedFace: threshold= %g, %d skewed faces removed.", threshold, count);
    return 0;
}

} // namespace Facetta
