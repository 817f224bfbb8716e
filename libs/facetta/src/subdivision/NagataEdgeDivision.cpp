#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/CNOperator.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

const double* PolyNagataSubDivider::optNormal(int vid, int fid) { return m_optnrmmap[vid][fid].data(); }

int& PolyNagataSubDivider::divisionCount(int a, int b) { return m_ndivmap[std::min(a, b)][std::max(a, b)]; }

int PolyNagataSubDivider::NdivByAngleDivideOfOneEdge(int fid, int vids, int vide, int& ndiv) {
    TraceScope trace("Facetta::PolyNagataSubDivider::NdivByAngleDivideOfOneEdge", TraceScope::EnterExit);
    trace.line(1, L"enter NdivByAngleDivideOfOneEdge --------------------");
    trace.line(1, L">>NdivByAngleDivideOfOneEdge : fid     =%d", fid);
    trace.line(1, L">>NdivByAngleDivideOfOneEdge : vids    =%d", vids);
    trace.line(1, L">>NdivByAngleDivideOfOneEdge : vide    =%d", vide);
    auto finish = [&](int status) {
        trace.line(1, L"NdivByAngleDivideOfOneEdge: ndiv   = %d", ndiv);
        trace.line(1, L"NdivByAngleDivideOfOneEdge: status = %d", status);
        trace.line(1, L"exit  NdivByAngleDivideOfOneEdge --------------------");
        return status;
    };
    ndiv = 1;
    if (ndivmax < 1) return finish(-1);
    double ps[3], pe[3];
    m_cloud->getCoordinatesOfPoint(vids, ps, false);
    m_cloud->getCoordinatesOfPoint(vide, pe, false);
    double ns[3], ne[3], ns2[3], ne2[3];
    std::copy_n(optNormal(vids, fid), 3, ns);
    std::copy_n(optNormal(vide, fid), 3, ne);
    std::copy_n(ns, 3, ns2);
    std::copy_n(ne, 3, ne2);
    int crease = 0;
    std::vector<std::int32_t> faces;
    m_mesh->getAdjacentFacesOfEdge(vids, vide, faces);
    if (faces.size() == 2) {
        const int o = faces[0] == fid ? faces[1] : faces[0];
        std::copy_n(optNormal(vids, o), 3, ns2);
        std::copy_n(optNormal(vide, o), 3, ne2);
        crease = 1;
    }
    double cp[4][3];
    if (CNOperator::CNPsegment(ps, pe, ns, ne, 1, 1, crease, ns2, ne2, cp) != 0) return finish(1);
    const double t0[3] = {cp[1][0] - cp[0][0], cp[1][1] - cp[0][1], cp[1][2] - cp[0][2]};
    const double t1[3] = {cp[3][0] - cp[2][0], cp[3][1] - cp[2][1], cp[3][2] - cp[2][2]};
    const double alpha = CNOperator::CNPvecang(t0, t1);
    const double step = std::min(SEangle, stepangle);
    if (alpha > 1e-10 && step > 1e-10) {
        const double c = std::ceil(alpha / step);
        ndiv = c > ndivmax ? ndivmax : static_cast<int>(c);
    }
    ndiv = std::max(1, std::min(ndiv, ndivmax));
    return finish(0);
}

// Raises counts of faces whose edges are divided very unevenly; returns 1
// when every face ends with all counts 1 (nothing to subdivide).
int PolyNagataSubDivider::balanceDivisionCounts() {
    bool allOnes = true;
    std::vector<std::int32_t> vids;
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::int32_t f = -1; m_mesh->getNextFace(f) == 0;) {
            m_mesh->getVerticesOfFace(f, vids, false);
            if (vids.size() != 3) continue;
            int N[3];
            bool used[3];
            double len[3];
            int M = 0, m = 1000000;
            for (int k = 0; k < 3; ++k) {
                const int a = vids[k], b = vids[(k + 1) % 3];
                used[k] = a != b;
                N[k] = used[k] ? divisionCount(a, b) : 1;
                double pa[3], pb[3];
                m_cloud->getCoordinatesOfPoint(a, pa, false);
                m_cloud->getCoordinatesOfPoint(b, pb, false);
                len[k] = std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                                   (pa[2] - pb[2]) * (pa[2] - pb[2]));
                if (!used[k]) continue;
                M = std::max(M, N[k]);
                m = std::min(m, N[k]);
            }
            if (!(M == 1 && m == 1)) allOnes = false;
            if (!(M - m > 1) || (m >= 2 && M - m == 2)) continue;
            int next[3] = {N[0], N[1], N[2]};
            for (int k = 0; k < 3; ++k) {
                if (!used[k] || N[k] != m) continue;
                const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
                const double Lk = len[k] / N[k];
                double ref = 1e10;
                if (N[k1] == M)
                    ref = 2.0 * len[k1] / N[k1];
                else if (N[k2] == M)
                    ref = 2.0 * len[k2] / N[k2];
                if (!(Lk > ref)) continue;
                if (m == 1) {
                    if (Lk > 2.25 * ref) next[k] = std::min(M, static_cast<int>(std::ceil(Lk / ref)));
                } else {
                    next[k] = N[k] + 1;
                }
            }
            for (int k = 0; k < 3; ++k)
                if (used[k] && next[k] > N[k]) {
                    divisionCount(vids[k], vids[(k + 1) % 3]) = next[k];
                    changed = true;
                }
        }
    }
    return allOnes ? 1 : 0;
}

} // namespace Facetta
