// Removal of degenerate and small faces (PolyHedronOperator::removeSmallFace).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyNonManifoldCleanerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include "mesh/TraceScope.h"
#include "repair/SmallElementRules.h"

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_set>
#include <utility>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kIterations = 10;
constexpr double kCollapseArea = 1e-14;

double distanceOf(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance of p from the straight line through a and b; from a when the two coincide.
double distanceFromLine(const double* p, const double* a, const double* b) {
    const Point3 d(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const Point3 ap(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
    const double length = d.length();
    if (!(length > 0.0)) return ap.length();
    return ap.cross(d).length() / length;
}

// Whether b has a's length and holds every id of a.
bool sameMembers(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    if (a.size() != b.size()) return false;
    std::unordered_set<std::int32_t> members(b.begin(), b.end());
    return std::all_of(a.begin(), a.end(), [&](std::int32_t f) { return members.count(f) != 0; });
}

// The state of one removal call.
class SmallFaceRemoval {
public:
    SmallFaceRemoval(PolyHedronI& mesh, double threshold, const double* dihedralAngle, bool wantTouched,
                     bool targeted, const TraceScope& trace, const ShapeGuard* guard)
        : m_mesh(mesh), m_threshold(threshold), m_dihedral(dihedralAngle), m_wantTouched(wantTouched),
          m_targeted(targeted), m_trace(trace), m_guard(guard) {}

    std::vector<std::int32_t> working;
    std::unordered_set<std::int32_t> touched;
    int ned = 0; // faces deleted by collapses, this iteration
    int nad = 0; // faces removed directly, this iteration

    // Faces of edge (a, b) into the touched set, when asked for.
    void touchEdge(std::int32_t a, std::int32_t b) {
        if (!m_wantTouched) return;
        m_mesh.getAdjacentFacesOfEdge(a, b, m_edgeFaces);
        touched.insert(m_edgeFaces.begin(), m_edgeFaces.end());
    }

    // false after logging a failed deletion.
    bool removeFace(std::int32_t f, const wchar_t* step) {
        const int status = m_mesh.deleteFace(f, false, nullptr, true);
        if (status == 0) return true;
        logAlways(6, L"removeSmallFace->%s(%d) stat=%d", step, f, status);
        return false;
    }

    // 0, or -9 after a failed degenerate-face deletion.
    int removeDegenerateFaces(int& count) {
        std::int32_t c[4];
        PolyProgressManagerI* progress = getPolyProgressManager();
        for (std::int32_t f : working) {
            int n = 0;
            if (m_mesh.getVerticesOfFace(f, n, c, true) != 0) continue;
            if (isRepeatedTriangle(n, c)) {
                if (!removeFace(f, L"deleteFace")) return -9;
                ++count;
                if (c[0] == c[1]) touchEdge(c[1], c[2]);
                else touchEdge(c[0], c[1]);
            } else if (isFoldedQuadrangle(n, c)) {
                if (!removeFace(f, L"deleteFace")) return -9;
                ++count;
                touchEdge(c[0], c[1]);
                if (c[0] == c[2]) touchEdge(c[0], c[3]);
                else touchEdge(c[1], c[2]);
            }
            if (progress->checkStopRequest()) return 256;
        }
        return 0;
    }

    // Collapse with the shared reading of its result: 0 (also for a refused
    // collapse) or -9.
    int collapse(std::int32_t kept, std::int32_t removed, bool linkCheck) {
        const int status =
            m_mesh.collapseTriangleEdge(kept, removed, m_moved, m_deleted, linkCheck, true, kCollapseArea);
        if (status == 0) {
            ned += static_cast<int>(m_deleted.size());
            if (m_wantTouched) touched.insert(m_moved.begin(), m_moved.end());
            return 0;
        }
        if (status < 0 && status != -17) {
            logAlways(6, L"removeSmallFace->collapseTriangleEdge(%d %d) stat=%d", kept, removed, status);
            return -9;
        }
        return 0;
    }

    // Handles one queued face. 0 done with it, 1 done and the neighbourhood
    // is to be tidied (step after a merge or a split), negative on failure.
    int handleFace(std::int32_t F, double h0, bool cycled, bool previousFlipped, bool& flipped,
                   std::vector<std::int32_t>& joinedPairs);

private:
    // Whether the dihedral limit forbids joining faces f and g: both unit
    // normals readable and their angle above the limit.
    bool foldedApart(std::int32_t f, std::int32_t g, double& degrees) const {
        if (!m_dihedral || !(*m_dihedral < 180.0)) return false;
        Point3 nf, ng;
        if (m_mesh.getNormalOfFace(f, nf) != 0 || m_mesh.getNormalOfFace(g, ng) != 0) return false;
        const double dot = nf.dot(ng);
        degrees = std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / std::numbers::pi;
        return dot < std::cos(*m_dihedral * std::numbers::pi / 180.0);
    }

    // Whether every face on the edge other than skip is a triangle; a
    // quadrangle cannot be split.
    bool trianglesOnEdge(const std::vector<std::int32_t>& faces, std::int32_t skip) const {
        for (std::int32_t f : faces) {
            if (f == skip) continue;
            const PolygonFaceS* rec = m_mesh.getPointerOfFace(f);
            if (!rec || !rec->isTriangle()) return false;
        }
        return true;
    }

    // Splits the faces on (a, b) at c; -9 after logging a failure.
    int split(std::int32_t a, std::int32_t b, std::int32_t c) {
        const int status = m_mesh.splitTriangle(a, b, c, m_moved, m_created, true);
        if (status >= 0) return 0;
        logAlways(6, L"removeSmallFace->splitTriangle(%d %d %d) stat=%d", a, b, c, status);
        return -9;
    }

    void appendToWorking(std::int32_t f) {
        if (m_workingMembers.empty()) m_workingMembers.insert(working.begin(), working.end());
        if (m_workingMembers.insert(f).second) working.push_back(f);
    }

    int handleNeedle(std::int32_t oppv, std::int32_t oppv2);

    // Whether flipping edge (a, b) between faces f and g keeps the surface:
    // always without a guard, else when g's far corner lies in f's plane.
    bool flatAcross(std::int32_t f, std::int32_t g, std::int32_t a, std::int32_t b) const {
        if (!m_guard) return true;
        std::int32_t e[4];
        int k = 0;
        if (m_mesh.getVerticesOfFace(g, k, e, true) != 0) return false;
        for (int i = 0; i < k; ++i)
            if (e[i] != a && e[i] != b && !keepsShapeInPlane(m_mesh, f, m_mesh.getPointerOfPoint(e[i]), m_guard))
                return false;
        return true;
    }

    PolyHedronI& m_mesh;
    double m_threshold;
    const double* m_dihedral;
    bool m_wantTouched;
    bool m_targeted;
    const TraceScope& m_trace;
    const ShapeGuard* m_guard;
    std::vector<std::int32_t> m_edgeFaces, m_longEdgeFaces, m_moved, m_deleted, m_created;
    std::vector<std::int32_t> m_common, m_overlapped, m_around;
    std::unordered_set<std::int32_t> m_workingMembers;
};

// A needle: its short edge (oppv, oppv2) goes, oppv2 stays where it is.
int SmallFaceRemoval::handleNeedle(std::int32_t oppv, std::int32_t oppv2) {
    // Under a guard the other end may have to stay, or both.
    if (!keepsShapeOnMove(m_mesh, oppv, m_mesh.getPointerOfPoint(oppv2), m_guard)) {
        if (!keepsShapeOnMove(m_mesh, oppv2, m_mesh.getPointerOfPoint(oppv), m_guard)) return 0;
        std::swap(oppv, oppv2);
    }
    m_trace.line(2, L"RemoveSmallFace: collapse %d -> %d", oppv, oppv2);
    getCommonAdjacentVertices(m_mesh, oppv2, oppv, m_common);
    if (const int status = collapse(oppv2, oppv, false); status != 0) return status;
    // Collapsing across a ring of three or more shared neighbours can lay two
    // faces onto the same vertices; both go.
    if (m_common.size() >= 3) {
        getOverlappedFaces(m_mesh, oppv2, m_common, m_overlapped);
        if (m_trace.on() && !m_overlapped.empty()) {
            std::wstring text = L" collapse " + std::to_wstring(oppv) + L" -> " + std::to_wstring(oppv2) +
                                L", overlapped face removed. (";
            for (std::size_t i = 0; i < m_overlapped.size(); ++i)
                text += (i ? L" " : L"") + std::to_wstring(m_overlapped[i]);
            text += L")";
            m_trace.line(2, L"%s", text.c_str());
        }
        for (std::int32_t f : m_overlapped) m_mesh.deleteFace(f, false, nullptr, true);
    }
    return 0;
}

int SmallFaceRemoval::handleFace(std::int32_t F, double h0, bool cycled, bool previousFlipped, bool& flipped,
                                 std::vector<std::int32_t>& joinedPairs) {
    std::int32_t c[4];
    int n = 0;
    // Gone or changed into something else earlier in the iteration.
    if (m_mesh.getVerticesOfFace(F, n, c, true) != 0 || n != 3) return 0;
    m_trace.line(2, L"\nremove face %d (%d,%d,%d) height= %g", F, c[0], c[1], c[2], h0);
    const double* p[3] = {m_mesh.getPointerOfPoint(c[0]), m_mesh.getPointerOfPoint(c[1]),
                          m_mesh.getPointerOfPoint(c[2])};
    // Edge i lies opposite corner i; longest first, ties to the earlier corner.
    const double length[3] = {distanceOf(p[1], p[2]), distanceOf(p[2], p[0]), distanceOf(p[0], p[1])};
    double area = 0.0;
    if (!m_mesh.getAreaOfFace(F, area)) return 0;
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int x, int y) { return length[x] > length[y]; });
    const std::int32_t oppv = c[order[0]], oppv2 = c[order[1]], oppv3 = c[order[2]];
    const double lmax = length[order[0]], l2nd = length[order[1]], lmin = length[order[2]];
    const double height = lmax > 0.0 ? 2.0 * area / lmax : 0.0;
    m_trace.line(2, L" height2= %g, oppv/lmax= %d/%g, oppv2/l2nd= %d/%g, oppv3/lmin= %d/%g", height, oppv, lmax,
                 oppv2, l2nd, oppv3, lmin);
    if (!(lmax > 0.0) || height > m_threshold) return 0;

    if (l2nd / lmax >= 0.95) return handleNeedle(oppv, oppv2);

    // A cap: oppv lies close to the longest edge (oppv2, oppv3).
    std::vector<std::int32_t>& edgeFaces = m_longEdgeFaces;
    if (cycled && h0 < 0.5 * m_threshold && previousFlipped) {
        m_trace.line(3, L" enter cycled phase");
        m_mesh.getAdjacentFacesOfEdge(oppv2, oppv3, edgeFaces);
        if (edgeFaces.size() == 1) {
            if (!removeFace(F, L"deleteFace_1")) return -9;
            m_trace.line(3, L"RemoveSmallFace: cycled & boundary case, just remove f%d", F);
            ++nad;
            touchEdge(oppv, oppv2);
            touchEdge(oppv, oppv3);
            return 0;
        }
        if (edgeFaces.size() >= 2) {
            bool allowed = trianglesOnEdge(edgeFaces, F);
            for (std::int32_t g : edgeFaces)
                if (allowed && g != F) allowed = keepsShapeInPlane(m_mesh, g, m_mesh.getPointerOfPoint(oppv), m_guard);
            double degrees = 0.0;
            if (allowed && edgeFaces.size() == 2) {
                const std::int32_t other = edgeFaces[0] == F ? edgeFaces[1] : edgeFaces[0];
                if (foldedApart(F, other, degrees)) {
                    m_trace.line(3, L"RemoveSmallFace: can't flip %d-%d, angle= %g", F, other, degrees);
                    allowed = false;
                }
            }
            if (allowed) {
                if (!removeFace(F, L"deleteFace_1.5")) return -9;
                ++nad;
                if (const int status = split(oppv2, oppv3, oppv); status != 0) return status;
                m_trace.line(3, L"RemoveSmallFace: cycled case, remove f%d & split edge(%d %d) by v%d", F, oppv2,
                             oppv3, oppv);
                touchEdge(oppv, oppv2);
                touchEdge(oppv, oppv3);
                return 0;
            }
        }
    }

    // Under a guard, only a face without area may leave a gap.
    const bool mayOpen = !m_guard || height <= m_guard->epsilon;

    // A lone apex: F is the only face at oppv.
    m_mesh.getAdjacentFacesOfVertex(oppv, m_around);
    if (m_around.size() == 1) {
        if (!mayOpen) return 0;
        if (!removeFace(F, L"deleteFace_2")) return -9;
        ++nad;
        touchEdge(oppv2, oppv3);
        return 0;
    }

    // No single neighbour across the longest edge.
    m_mesh.getAdjacentFacesOfEdge(oppv2, oppv3, edgeFaces);
    if (edgeFaces.size() != 2) {
        if (!mayOpen) return 0;
        if (!removeFace(F, L"deleteFace_3")) return -9;
        ++nad;
        touchEdge(oppv, oppv2);
        touchEdge(oppv, oppv3);
        return 0;
    }

    const std::int32_t oppf = edgeFaces[0] == F ? edgeFaces[1] : edgeFaces[0];
    std::int32_t d[4];
    int m = 0;
    if (m_mesh.getVerticesOfFace(oppf, m, d, true) != 0) return 0;
    m_trace.line(2, L"RemoveSmallFace: getAdjacentFacesOfEdge(%d, %d) = %d %d, oppf= %d(%d,%d,%d)", oppv2, oppv3,
                 edgeFaces[0], edgeFaces[1], oppf, d[0], d[1], d[2]);
    // A quadrangle neighbour can be neither merged nor split: F stays.
    if (m != 3) {
        m_trace.line(2, L"RemoveSmallFace: oppf %d is a quadrangle, f%d left", oppf, F);
        return 0;
    }
    std::int32_t oppvN = -1;
    for (int i = 0; i < 3 && oppvN < 0; ++i)
        if (d[i] != oppv2 && d[i] != oppv3) oppvN = d[i];
    // A neighbour repeating a corner of the edge has no far vertex.
    if (oppvN < 0) return 0;
    const double* q[3] = {m_mesh.getPointerOfPoint(d[0]), m_mesh.getPointerOfPoint(d[1]),
                          m_mesh.getPointerOfPoint(d[2])};
    const double lengthOpp[3] = {distanceOf(q[1], q[2]), distanceOf(q[2], q[0]), distanceOf(q[0], q[1])};
    const double lmaxOpp = std::max({lengthOpp[0], lengthOpp[1], lengthOpp[2]});
    double areaOpp = 0.0;
    if (!m_mesh.getAreaOfFace(oppf, areaOpp)) return 0;
    const double heightOpp = 2.0 * areaOpp / lmaxOpp;
    m_trace.line(2, L" oppf's height= %g, lmax_opp= %g, oppv_n= %d", heightOpp, lmaxOpp, oppvN);

    if (m_threshold >= heightOpp) {
        // Both small: the longer one waits for a later round.
        if (lmaxOpp > lmax) return 0;
        if (oppv != oppvN && !keepsShapeOnMove(m_mesh, oppvN, m_mesh.getPointerOfPoint(oppv), m_guard)) return 0;
        m_trace.line(2, L"RemoveSmallFace: remove both %d and %d, oppv_n= %d", F, oppf, oppvN);
        if (!removeFace(F, L"deleteFace_4")) return -9;
        if (!removeFace(oppf, L"deleteFace_5")) return -9;
        if (oppv != oppvN) {
            std::vector<std::int32_t> aroundN;
            m_mesh.getAdjacentFacesOfVertex(oppvN, aroundN);
            std::vector<std::int32_t> ids;
            for (std::int32_t g : aroundN) {
                if (m_mesh.getVerticesOfFace(g, ids, true) != 0) continue;
                if (ids.size() == 3 && std::find(ids.begin(), ids.end(), oppv) != ids.end()) {
                    m_trace.line(2, L"CAN'T replace face %d(%d %d %d)'s vertex(%d) into %d, just REMOVE.", g, ids[0],
                                 ids[1], ids[2], oppvN, oppv);
                    m_mesh.deleteFace(g, false, nullptr, true);
                } else {
                    m_mesh.replaceVertexOfFace(g, oppvN, oppv);
                }
            }
        }
        touchEdge(oppv, oppv2);
        touchEdge(oppv, oppv3);
        nad += 2;
        return 1;
    }

    double degrees = 0.0;
    if (foldedApart(F, oppf, degrees)) {
        m_trace.line(3, L"RemoveSmallFace: can't flip %d-%d, angle= %g", F, oppf, degrees);
        return 0;
    }

    m_mesh.getAdjacentFacesOfEdge(oppv, oppvN, m_around);
    if (!m_around.empty()) {
        m_trace.info(L"RemoveSmallFace: can't flip %d<->%d, number of adjacent face(s)= %d", oppv, oppvN,
                     static_cast<int>(m_around.size()));
        joinedPairs.push_back(oppv);
        joinedPairs.push_back(oppvN);
    }

    // A low neighbour is fattened first by flipping its longest edge.
    if (heightOpp <= 1.2 * m_threshold) {
        const std::int32_t ends[3][2] = {{d[1], d[2]}, {d[2], d[0]}, {d[0], d[1]}};
        int k = 0;
        while (k < 2 && lengthOpp[k] != lmaxOpp) ++k;
        const std::int32_t a = ends[k][0], b = ends[k][1];
        m_mesh.getAdjacentFacesOfEdge(a, b, edgeFaces);
        std::int32_t other = -1;
        for (std::int32_t g : edgeFaces)
            if (g != oppf) {
                other = g;
                break;
            }
        double otherHeight = 0.0;
        if (other >= 0 && heightOfTriangle(m_mesh, other, otherHeight) && otherHeight > 2.0 * m_threshold &&
            flatAcross(oppf, other, a, b) && m_mesh.flipTriangleEdge(a, b, m_moved, true) == 0) {
            m_trace.line(2, L"RemoveSmallFace: flip %d and %d(v%d-v%d) and retry!", oppf, other, a, b);
            flipped = true;
            return 0;
        }
    }

    // Split: oppv moves onto the longest edge, which is split there.
    const double hOppv2 = distanceFromLine(m_mesh.getPointerOfPoint(oppv2), m_mesh.getPointerOfPoint(oppvN),
                                           m_mesh.getPointerOfPoint(oppv));
    const double hOppv3 = distanceFromLine(m_mesh.getPointerOfPoint(oppv3), m_mesh.getPointerOfPoint(oppvN),
                                           m_mesh.getPointerOfPoint(oppv));
    m_trace.line(2, L"RemoveSmallFace: flip %d and %d, h_oppv2= %g, h_oppv3= %g, #adjf(%d %d)= %d", F, oppf, hOppv2,
                 hOppv3, oppv, oppvN, static_cast<int>(m_around.size()));
    double nearest[3], distance = 0.0;
    Numerix::MathematicalOperator::getNearestPntOfLineSegment(
        m_mesh.getPointerOfPoint(oppv2), m_mesh.getPointerOfPoint(oppv3), m_mesh.getPointerOfPoint(oppv), nearest,
        distance);
    if (!keepsShapeOnMove(m_mesh, oppv, nearest, m_guard)) return 0;
    if (!removeFace(F, L"deleteFace_6")) return -9;
    m_mesh.getPointCloudI()->setCoordinatesOfPoint(oppv, Point3(nearest[0], nearest[1], nearest[2]), false);
    if (const int status = split(oppv2, oppv3, oppv); status != 0) return status;
    flipped = true;
    if (m_wantTouched) {
        touched.insert(F);
        touched.insert(oppf);
    }
    if (m_targeted) {
        appendToWorking(F);
        appendToWorking(oppf);
    }
    // A corner of the split edge left next to the line oppv_n - oppv makes a
    // new small face; it goes to the nearer of the two.
    for (const auto& [corner, h] : {std::pair{oppv2, hOppv2}, std::pair{oppv3, hOppv3}}) {
        if (h > m_threshold) continue;
        const double* pc = m_mesh.getPointerOfPoint(corner);
        const std::int32_t kept = distanceOf(pc, m_mesh.getPointerOfPoint(oppv)) <=
                                          distanceOf(pc, m_mesh.getPointerOfPoint(oppvN))
                                      ? oppv
                                      : oppvN;
        if (!keepsShapeOnMove(m_mesh, corner, m_mesh.getPointerOfPoint(kept), m_guard)) continue;
        m_trace.line(2, L"RemoveSmallFace: colalpse %d -> %d", corner, kept);
        if (const int status = collapse(kept, corner, true); status != 0) return status;
    }
    ++nad;
    return 1;
}

// Runs the non-manifold cleaner around the vertices a merge or split has
// joined twice: detection, and correction when something singular is found.
// 0, -9 the cleaner failed, -10 no cleaner could be made, 256 stopped.
int tidyNonManifold(PolyHedronI& mesh, double threshold, std::vector<std::int32_t>& vertices,
                    const TraceScope& trace) {
    std::unique_ptr<PolyNonManifoldCleanerI> cleaner(createNonManifoldCleaner());
    if (!cleaner) return -10;
    cleaner->setPolyHedron(&mesh);
    cleaner->setEpsilon(threshold);
    cleaner->setTargetVertices(&vertices);
    cleaner->setRepairIsolatedEdges(true);
    cleaner->setShiftSingularVerticesOnly(false);
    cleaner->detect(true);
    int status = cleaner->getStatus();
    if (status != 0) {
        logAlways(6, L"removeSmallFace->PolyNonManifoldCleaner::detect. status= %d", status);
        if (status < 0) return -9;
        if (status == 256) return 256;
    }
    int singularEdges = 0, singularVertices = 0;
    cleaner->getNumberOfSingularities(singularEdges, singularVertices);
    trace.info(L"removeSmallFace->PolyNonManifoldCleaner::detect: eps=%g, numE= %d, numV= %d", threshold,
               singularEdges, singularVertices);
    if (singularEdges + singularVertices > 0) {
        cleaner->correct(true);
        status = cleaner->getStatus();
        if (status != 0) {
            logAlways(6, L"removeSmallFace->PolyNonManifoldCleaner::correct. status= %d", status);
            if (status < 0) return -9;
            if (status == 256) return 256;
        }
    }
    return 0;
}

} // namespace

int PolyHedronOperator::removeSmallFace(PolyHedronI& mesh, double threshold, int& count,
                                        std::vector<std::int32_t>* touchedFaces,
                                        const std::vector<std::int32_t>* targetFaces, const double* dihedralAngle) {
    return removeSmallFaceGuarded(mesh, threshold, count, touchedFaces, targetFaces, dihedralAngle, nullptr);
}

int removeSmallFaceGuarded(PolyHedronI& mesh, double threshold, int& count, std::vector<std::int32_t>* touchedFaces,
                           const std::vector<std::int32_t>* targetFaces, const double* dihedralAngle,
                           const ShapeGuard* guard) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::removeSmallFace", TraceScope::EnterExit);
    const int targetSize = targetFaces ? static_cast<int>(targetFaces->size()) : 0;
    if (dihedralAngle)
        trace.info(L"enter removeSmallFace: threshold= %g, DihedralAngle= %g, size of targetface= %d", threshold,
                   *dihedralAngle, targetSize);
    else
        trace.info(L"enter removeSmallFace: threshold= %g, size of targetface= %d", threshold, targetSize);
    PolyProgressManagerI* progress = getPolyProgressManager();
    const bool withCoordinates = trace.on() && trace.logger().getLogLevel() <= 2;

    count = 0;
    SmallFaceRemoval removal(mesh, threshold, dihedralAngle, touchedFaces != nullptr, targetFaces != nullptr, trace,
                             guard);
    takeWorkingFaces(mesh, targetFaces, removal.working);
    if (const int status = removal.removeDegenerateFaces(count); status != 0) return status;

    // The small faces of the last four iterations and whether each iteration
    // flipped or split: faces that keep coming back are handled more bluntly.
    std::vector<std::int32_t> history[4];
    bool flipFlags[kIterations] = {};
    int nedTotal = 0, nadTotal = 0;
    std::multimap<double, std::int32_t> queue;
    std::vector<std::int32_t> joinedPairs;
    std::int32_t c[4];
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        std::vector<std::int32_t>& found = history[iteration % 4];
        if (iteration > 0) found.clear();
        queue.clear();
        for (std::int32_t f : removal.working) {
            double height = 0.0;
            if (heightOfTriangle(mesh, f, height) && threshold >= height) {
                queue.emplace(height, f);
                if (iteration > 0) found.push_back(f);
                if (withCoordinates) {
                    int n = 0;
                    mesh.getVerticesOfFace(f, n, c, true);
                    const double* p0 = mesh.getPointerOfPoint(c[0]);
                    const double* p1 = mesh.getPointerOfPoint(c[1]);
                    const double* p2 = mesh.getPointerOfPoint(c[2]);
                    trace.line(2,
                               L"small face f%d {v%d (%g %g %g) v%d (%g %g %g) v%d (%g %g %g)} height= %g", f, c[0],
                               p0[0], p0[1], p0[2], c[1], p1[0], p1[1], p1[2], c[2], p2[0], p2[1], p2[2], height);
                }
            }
            if (progress->checkStopRequest()) return 256;
        }
        if (queue.empty()) break;

        bool cycled = false;
        if (iteration >= 5) {
            for (int k = 1; k < 4 && !cycled; ++k) cycled = sameMembers(found, history[(iteration + k) % 4]);
            trace.line(2, L" cycled= %s", cycled ? L"true" : L"false");
        }

        removal.ned = 0;
        removal.nad = 0;
        const bool previousFlipped = iteration > 0 && flipFlags[iteration - 1];
        for (const auto& [h0, F] : queue) {
            joinedPairs.clear();
            const int outcome = removal.handleFace(F, h0, cycled, previousFlipped, flipFlags[iteration], joinedPairs);
            if (outcome < 0) return outcome;
            if (outcome == 0) continue;
            if (!joinedPairs.empty()) {
                const int status = tidyNonManifold(mesh, threshold, joinedPairs, trace);
                if (status != 0) return status;
            }
            if (progress->checkStopRequest()) return 256;
        }
        trace.line(2, L"RemoveSmallFace: iteration %d, ned= %d, nad= %d", iteration, removal.ned, removal.nad);
        nedTotal += removal.ned;
        nadTotal += removal.nad;
    }

    count += nadTotal + nedTotal;
    if (touchedFaces) writeTouchedFaces(mesh, removal.touched, *touchedFaces);
    trace.info(L"removeSmallFace: threshold= %g, %d small faces removed.", threshold, count);
    return 0;
}

} // namespace Facetta
