#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/CNOperator.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Facetta {

namespace {

constexpr const char* kTrace = "Facetta::PolyNagataSubDivider::MeanNormalOfSmoothAdjFV";

// Normalises v into out; false (out untouched) for a vanishing vector.
bool normalized(const double v[3], double out[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(l > 1e-300) || !std::isfinite(l)) return false;
    for (int i = 0; i < 3; ++i) out[i] = v[i] / l;
    return true;
}

double cornerAngle(const double* v, const double* p, const double* q) {
    const double a[3] = {p[0] - v[0], p[1] - v[1], p[2] - v[2]};
    const double b[3] = {q[0] - v[0], q[1] - v[1], q[2] - v[2]};
    return CNOperator::CNPvecang(a, b);
}

} // namespace

int PolyNagataSubDivider::MeanNormalOfSmoothAdjFV(int vid, int fidstr, std::vector<int>& flistsmoothadj,
                                                  double meannormalA[3]) {
    TraceScope trace(kTrace, TraceScope::EnterExit);
    trace.line(1, L"enter MeanNormalOfSmoothAdjFV --------------------");
    trace.line(1, L">>MeanNormalOfSmoothAdjFV : vid      =%d", vid);
    trace.line(1, L">>MeanNormalOfSmoothAdjFV : fidstr   =%d", fidstr);
    trace.line(1, L">>MeanNormalOfSmoothAdjFV : m_SEangle=%12.6lf", SEangle);
    flistsmoothadj.clear();
    meannormalA[0] = meannormalA[1] = meannormalA[2] = 0.0;
    auto finish = [&](int status) {
        if (trace.on()) {
            trace.line(1, L"MeanNormalOfSmoothAdjFV: flistsmoothadj.size() = %d",
                       static_cast<int>(flistsmoothadj.size()));
            for (std::size_t i = 0; i < flistsmoothadj.size(); ++i)
                trace.line(1, L"MeanNormalOfSmoothAdjFV: flistsmoothadj[%d] = %d", static_cast<int>(i),
                           flistsmoothadj[i]);
            trace.line(1, L"MeanNormalOfSmoothAdjFV: meannormalA = %12.6lf %12.6lf %12.6lf", meannormalA[0],
                       meannormalA[1], meannormalA[2]);
            trace.line(1, L"MeanNormalOfSmoothAdjFV: status = %d", status);
            trace.line(1, L"exit  MeanNormalOfSmoothAdjFV --------------------");
        }
        return status;
    };

    std::vector<std::int32_t> vids;
    if (fidstr < 0 || fidstr >= static_cast<int>(m_facenrmtable.size())) return finish(-1);
    m_mesh->getVerticesOfFace(fidstr, vids, true);
    if (vids.size() != 3) {
        trace.line(1, L"error: illegal fidstr!!");
        return finish(-1);
    }
    int pos = -1;
    for (int i = 0; i < 3 && pos < 0; ++i)
        if (vids[i] == vid) pos = i;
    if (pos < 0) {
        trace.line(1, L"error: str face has no specified vtx !!");
        return finish(-1);
    }
    const int p = vids[(pos + 2) % 3];
    const int q = vids[(pos + 1) % 3];
    double vtx[3], vp[3], vq[3];
    m_cloud->getCoordinatesOfPoint(vid, vtx, false);
    m_cloud->getCoordinatesOfPoint(p, vp, false);
    m_cloud->getCoordinatesOfPoint(q, vq, false);
    trace.line(0, L">>debug vtxA = %12.6lf, %12.6lf, %12.6lf", vtx[0], vtx[1], vtx[2]);
    trace.line(0, L">>debug vtxiiA = %12.6lf, %12.6lf, %12.6lf", vp[0], vp[1], vp[2]);
    trace.line(0, L">>debug vtxjjA = %12.6lf, %12.6lf, %12.6lf", vq[0], vq[1], vq[2]);

    flistsmoothadj.push_back(fidstr);
    const double N[3] = {m_facenrmtable[fidstr][0], m_facenrmtable[fidstr][1], m_facenrmtable[fidstr][2]};
    const double a0 = cornerAngle(vtx, vp, vq);
    double S[3] = {N[0] * a0, N[1] * a0, N[2] * a0};
    double angsum = a0;
    trace.line(0, L">>debug angsum (fidstr) = %12.6lf", angsum);

    // Walks across the edge (vid, other) away from the start face. 0 ended,
    // 1 closed at the start face, -1 a quadrangle, -9 inconsistent adjacency.
    const int guard = static_cast<int>(m_mesh->getNumberOfFaceSlots()) + 1;
    std::vector<std::int32_t> edgeFaces, cv;
    auto walk = [&](int other, bool first) -> int {
        int leaving = fidstr;
        for (int step = 0; step < guard; ++step) {
            edgeFaces.clear();
            m_mesh->getAdjacentFacesOfEdge(vid, other, edgeFaces);
            if (edgeFaces.size() != 2) return 0;
            if ((edgeFaces[0] == leaving) == (edgeFaces[1] == leaving)) return -9;
            const int c = edgeFaces[0] == leaving ? edgeFaces[1] : edgeFaces[0];
            if (c < 0 || c >= static_cast<int>(m_facenrmtable.size())) return -9;
            const double nc[3] = {m_facenrmtable[c][0], m_facenrmtable[c][1], m_facenrmtable[c][2]};
            const double ang = CNOperator::CNPvecang(N, nc);
            trace.line(0, L">>debug ang = %12.6lf", ang);
            if (ang > SEangle) return 0;
            if (c == fidstr) return first ? 1 : 0;
            // A fan that winds back into itself without the start face is
            // not a manifold fan: end the walk there.
            if (std::find(flistsmoothadj.begin(), flistsmoothadj.end(), c) != flistsmoothadj.end()) return 0;
            flistsmoothadj.push_back(c);
            m_mesh->getVerticesOfFace(c, cv, true);
            if (cv.size() != 3) return -1;
            int a = -1;
            for (int x : cv)
                if (x != vid && x != other) {
                    a = x;
                    break;
                }
            if (a < 0) return 0;
            double po[3], pa[3];
            m_cloud->getCoordinatesOfPoint(other, po, false);
            m_cloud->getCoordinatesOfPoint(a, pa, false);
            const double th = cornerAngle(vtx, po, pa);
            trace.line(0, first ? L">>debug angcrnt = %12.6lf" : L">>debug angcrnt(CLOCKWISE) = %12.6lf", th);
            for (int i = 0; i < 3; ++i) S[i] += nc[i] * th;
            angsum += th;
            leaving = c;
            other = a;
        }
        return 0;
    };
    const int w1 = walk(p, true);
    if (w1 < 0) return finish(w1);
    if (w1 != 1) {
        trace.line(0, L">>debug angsum (enter CLOCKWISE) = %12.6lf", angsum);
        const int w2 = walk(q, false);
        if (w2 < 0) return finish(w2);
    }

    // Plane areas met by the fan.
    std::set<int> met;
    for (int f : flistsmoothadj)
        if (f < static_cast<int>(m_planeidtable.size()) && m_planeidtable[f] >= 0 &&
            m_planeidtable[f] < static_cast<int>(m_planeareaSA.size()))
            met.insert(m_planeidtable[f]);
    const int D = static_cast<int>(met.size());
    int U = 0, L = 0, G = 0;
    for (int id : met) {
        const int d = m_planeareaSA[id].m_deformability;
        (d == 0 ? U : d == 1 ? L : G)++;
    }
    trace.line(0, L">>debug countsumplanearea = %d", D);
    trace.line(0, L">>debug countplaneareaA[0-2] = %d, %d, %d", U, L, G);

    // A vanishing sum keeps the start face's own normal, never a NaN.
    double result[3] = {N[0], N[1], N[2]};
    auto take = [&](const double* v) {
        for (int i = 0; i < 3; ++i) result[i] = v[i];
    };
    auto takeNormalized = [&](const double* v) {
        double n[3];
        if (normalized(v, n)) take(n);
    };
    if (D == 0) {
        trace.line(0, L"mean normal of conventional method");
        takeNormalized(S);
    } else if (D == 1) {
        trace.line(0, L"unique plane normal");
        take(m_planeareaSA[*met.begin()].m_planenrmA);
    } else if (U == 1) {
        trace.line(0, L"unique undeformable area --> select its normal");
        for (int id : met)
            if (m_planeareaSA[id].m_deformability == 0) take(m_planeareaSA[id].m_planenrmA);
    } else if (D == 2 && U == 0) {
        trace.line(0, L"two plane areas");
        const PlaneAreaS& A = m_planeareaSA[*met.begin()];
        const PlaneAreaS& B = m_planeareaSA[*met.rbegin()];
        const PlaneAreaS& big = B.m_planearea > A.m_planearea ? B : A;
        const PlaneAreaS& small = &big == &A ? B : A;
        if (big.m_planearea > 5.0 * small.m_planearea) {
            trace.line(0, L"select normal of supreme area");
            take(big.m_planenrmA);
        } else if (A.m_deformability == B.m_deformability) {
            trace.line(0, L"mean normal of equivalent two areas");
            double sum[3];
            for (int i = 0; i < 3; ++i)
                sum[i] = A.m_planenrmA[i] * A.m_planearea + B.m_planenrmA[i] * B.m_planearea;
            if (A.m_deformability == 2)
                for (int f : flistsmoothadj) {
                    if (f < static_cast<int>(m_planeidtable.size()) && m_planeidtable[f] >= 0) continue;
                    double area = 0.0;
                    m_mesh->getAreaOfFace(f, area);
                    for (int i = 0; i < 3; ++i) sum[i] += m_facenrmtable[f][i] * area;
                }
            takeNormalized(sum);
        } else {
            trace.line(0, L"select normal of stronger area");
            take(A.m_deformability < B.m_deformability ? A.m_planenrmA : B.m_planenrmA);
        }
    } else if (U > 1) {
        trace.line(0, L"two or more undeformable areas -> traditional method");
        takeNormalized(S);
    } else {
        // Largest, second largest and smallest area; ties keep the lower id.
        int Q = -1, R = -1, smallest = -1;
        for (int id : met) {
            const double a = m_planeareaSA[id].m_planearea;
            if (Q < 0 || a > m_planeareaSA[Q].m_planearea) {
                R = Q;
                Q = id;
            } else if (R < 0 || a > m_planeareaSA[R].m_planearea) {
                R = id;
            }
            if (smallest < 0 || a < m_planeareaSA[smallest].m_planearea) smallest = id;
        }
        const double amax = m_planeareaSA[Q].m_planearea, amin = m_planeareaSA[smallest].m_planearea;
        if (amax > 5.0 * amin) {
            const double ascd = R >= 0 ? m_planeareaSA[R].m_planearea : 0.0;
            if (R >= 0 && amax < 1.5 * ascd) {
                trace.line(0, L"mean normal of two supreme areas");
                trace.line(0, L">>debug maxarea = %12.6lf, scdarea = %12.6lf", amax, ascd);
                double sum[3];
                for (int i = 0; i < 3; ++i) sum[i] = m_planeareaSA[Q].m_planenrmA[i] + m_planeareaSA[R].m_planenrmA[i];
                takeNormalized(sum);
            } else {
                trace.line(0, L"unique supreme area");
                trace.line(0, L">>debug maxarea = %12.6lf", amax);
                take(m_planeareaSA[Q].m_planenrmA);
            }
        } else {
            trace.line(0, L == 0 ? L"mean normal of deformable areas"
                                 : L"mean normal of deformable areas of one direction");
            double sum[3] = {0.0, 0.0, 0.0};
            for (int id : met) {
                const PlaneAreaS& a = m_planeareaSA[id];
                if (L != 0 && a.m_deformability != 1) continue;
                for (int i = 0; i < 3; ++i) sum[i] += a.m_planenrmA[i] * a.m_planearea;
            }
            takeNormalized(sum);
        }
    }
    for (int i = 0; i < 3; ++i) meannormalA[i] = result[i];
    return finish(0);
}

} // namespace Facetta
