#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/CNOperator.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

using Point3 = PolyNagataSubDivider::Point3;

double dist2(const double* a, const double* b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

void push(std::vector<Point3>& points, std::vector<Point3>& triples, const double* p, const double* w) {
    points.emplace_back(p[0], p[1], p[2]);
    triples.emplace_back(w[0], w[1], w[2]);
}

} // namespace

void PolyNagataSubDivider::gatherCorners(int tgtfid, const int vids[3], FaceFrame& frame) {
    std::vector<std::int32_t> faces;
    for (int i = 0; i < 3; ++i) {
        frame.vid[i] = vids[i];
        m_cloud->getCoordinatesOfPoint(vids[i], frame.pnt[i], true);
        std::copy_n(optNormal(vids[i], tgtfid), 3, frame.nrm[i]);
    }
    for (int i = 0; i < 3; ++i) {
        for (int slot = 0; slot < 2; ++slot) {
            // Slot 0: the face across side i; slot 1: across side i-1.
            const int other = slot == 0 ? vids[(i + 1) % 3] : vids[(i + 2) % 3];
            faces.clear();
            m_mesh->getAdjacentFacesOfEdge(vids[i], other, faces);
            int across = -1;
            if (faces.size() == 2) across = faces[0] != tgtfid ? faces[0] : faces[1];
            if (across >= 0 && across != tgtfid)
                std::copy_n(optNormal(vids[i], across), 3, frame.optnrm[i][slot]);
            else
                std::copy_n(frame.nrm[i], 3, frame.optnrm[i][slot]);
        }
    }
}

bool PolyNagataSubDivider::cornersFail(const FaceFrame& frame, double eps) {
    for (int i = 0; i < 3; ++i) {
        const double* a = frame.pnt[i];
        const double* b = frame.pnt[(i + 1) % 3];
        if (std::fabs(a[0] - b[0]) <= eps && std::fabs(a[1] - b[1]) <= eps && std::fabs(a[2] - b[2]) <= eps)
            return true;
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(frame.nrm[i][0]) + std::fabs(frame.nrm[i][1]) + std::fabs(frame.nrm[i][2]) < eps) return true;
    return false;
}

int PolyNagataSubDivider::sideSegment(const FaceFrame& frame, int side, bool fromLarger, double cp[4][3],
                                      bool& startsAtCorner) const {
    const int i = side, j = (side + 1) % 3;
    const bool iSmaller = frame.vid[i] < frame.vid[j];
    startsAtCorner = fromLarger ? !iSmaller : iSmaller;
    if (startsAtCorner)
        return CNOperator::CNPsegment(frame.pnt[i], frame.pnt[j], frame.nrm[i], frame.nrm[j], 1, 1, 1,
                                      frame.optnrm[i][0], frame.optnrm[j][1], cp);
    return CNOperator::CNPsegment(frame.pnt[j], frame.pnt[i], frame.nrm[j], frame.nrm[i], 1, 1, 1,
                                  frame.optnrm[j][1], frame.optnrm[i][0], cp);
}

// ---------------------------------------------------------------- uniform

int PolyNagataSubDivider::ColorUniformSubdivisionOfOneCNP(int tgtfid, int& numsubdivfaces,
                                                          std::vector<Point3>& subdivvtxcoord,
                                                          std::vector<Point3>& subdivuvwcoord) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorUniformSubdivisionOfOneCNP", TraceScope::EnterExit);
    const int n = ndivmax;
    trace.line(2, L"enter ColorUniformSubdivisionOfOneCNP --------------------");
    trace.line(2, L"ColorUniformSubdivisionOfOneCNP: tgtfid   = %d", tgtfid);
    trace.line(2, L"ColorUniformSubdivisionOfOneCNP: unifndiv = %d", n);
    trace.line(2, L"ColorUniformSubdivisionOfOneCNP: told     = %12.6lf", told);
    trace.line(2, L"ColorUniformSubdivisionOfOneCNP: tola     = %12.6lf", tola);
    numsubdivfaces = 0;
    subdivvtxcoord.clear();
    subdivuvwcoord.clear();
    auto finish = [&](int status) {
        if (status != 0) {
            numsubdivfaces = 0;
            subdivvtxcoord.clear();
            subdivuvwcoord.clear();
        } else {
            trace.line(2, L"ColorUniformSubdivisionOfOneCNP: numsubdivfaces = %d", numsubdivfaces);
        }
        trace.line(2, L"ColorUniformSubdivisionOfOneCNP: status = %d", status);
        trace.line(2, L"exit  ColorUniformSubdivisionOfOneCNP --------------------");
        return status;
    };
    std::vector<std::int32_t> vlist;
    m_mesh->getVerticesOfFace(tgtfid, vlist, true);
    if (n < 1 || vlist.size() != 3) return finish(-1);
    const int vids[3] = {vlist[0], vlist[1], vlist[2]};
    for (int i = 0; i < 3; ++i)
        if (vids[i] == vids[(i + 1) % 3]) {
            trace.line(1, L"2 vids are same : tgtvlist[%d] = %d, tgtvlist[%d] = %d", i, vids[i], (i + 1) % 3,
                       vids[(i + 1) % 3]);
            return finish(1);
        }
    FaceFrame frame;
    gatherCorners(tgtfid, vids, frame);
    for (int i = 0; i < 3; ++i) {
        trace.line(1, L">>debug vid             = %d", vids[i]);
        trace.line(1, L">>debug pnt  = %12.6lf, %12.6lf, %12.6lf", frame.pnt[i][0], frame.pnt[i][1], frame.pnt[i][2]);
        trace.line(1, L">>debug nrm  = %12.6lf, %12.6lf, %12.6lf", frame.nrm[i][0], frame.nrm[i][1], frame.nrm[i][2]);
    }
    if (cornersFail(frame, 1e-15)) {
        trace.line(1, L"2 terms are same!");
        trace.line(1, L"nvec is 0-vector!");
        return finish(1);
    }
    std::vector<Point3> seg[3];
    if (n > 1) {
        for (int i = 0; i < 3; ++i) {
            double cp[4][3];
            bool fromCorner = true;
            if (sideSegment(frame, i, false, cp, fromCorner) != 0) {
                trace.line(1, L"Nagata segment cannot be defined!");
                return finish(1);
            }
            for (int k = 1; k < n; ++k) {
                const double t = fromCorner ? static_cast<double>(k) / n : static_cast<double>(n - k) / n;
                double p[3];
                CNOperator::CNSeval(cp, t, p);
                seg[i].emplace_back(p[0], p[1], p[2]);
                trace.line(1, L">>debug (SegSubdivCoordA[%d])[%d]: %12.6lf, %12.6lf, %12.6lf", i, k - 1, p[0], p[1],
                           p[2]);
            }
        }
    }
    double patch[10][3];
    const int flags[3] = {1, 1, 1};
    if (CNOperator::CNPpatch(frame.pnt, frame.nrm, flags, 1, frame.optnrm, patch) != 0) return finish(1);

    const double h = 1.0 / n;
    const double bound = 0.5 / n;
    auto emit = [&](const double w[3]) {
        double p[3];
        int corner = -1;
        for (int m = 0; m < 3 && corner < 0; ++m)
            if (std::fabs(w[m] - 1.0) < bound) corner = m;
        if (corner >= 0) {
            std::copy_n(frame.pnt[corner], 3, p);
        } else {
            int zero = -1;
            for (int m = 0; m < 3 && zero < 0; ++m)
                if (std::fabs(w[m]) < bound) zero = m;
            if (zero >= 0) {
                const int side = (zero + 1) % 3;
                const double t = w[(zero + 2) % 3];
                int best = 1;
                for (int j = 2; j < n; ++j)
                    if (std::fabs(static_cast<double>(j) / n - t) < std::fabs(static_cast<double>(best) / n - t))
                        best = j;
                const Point3& q = seg[side][best - 1];
                p[0] = q[0];
                p[1] = q[1];
                p[2] = q[2];
            } else {
                double nrm[3];
                CNOperator::CNPeval(patch, frame.nrm, w, p, nrm);
            }
        }
        push(subdivvtxcoord, subdivuvwcoord, p, w);
        if (trace.on()) {
            const int idx = static_cast<int>(subdivvtxcoord.size()) - 1;
            trace.line(2, L"subdivvtxcoord[%d][%d]: %lf, %lf, %lf", idx / 3, idx % 3, p[0], p[1], p[2]);
            trace.line(2, L"subdivuvwcoord[%d][%d]: %lf, %lf, %lf", idx / 3, idx % 3, w[0], w[1], w[2]);
        }
    };
    for (int K = 0; K < n; ++K) {
        for (int q = 0; q <= 2 * (n - K) - 2; ++q) {
            if (q % 2 == 0) {
                const int b = q / 2;
                const double w0[3] = {1 - (K + b) * h, b * h, K * h};
                const double w1[3] = {1 - (K + b + 1) * h, (b + 1) * h, K * h};
                const double w2[3] = {1 - (K + b + 1) * h, b * h, (K + 1) * h};
                emit(w0);
                emit(w1);
                emit(w2);
            } else {
                const int b = (q + 1) / 2;
                const double w0[3] = {1 - (K + b + 1) * h, b * h, (K + 1) * h};
                const double w1[3] = {1 - (K + b) * h, (b - 1) * h, (K + 1) * h};
                const double w2[3] = {1 - (K + b) * h, b * h, K * h};
                emit(w0);
                emit(w1);
                emit(w2);
            }
            ++numsubdivfaces;
        }
    }
    return finish(0);
}

// ---------------------------------------------------------------- adaptive

namespace {

struct SubVertexS {
    double u = 0.0, v = 0.0, w = 0.0;
    double lin[3] = {0.0, 0.0, 0.0};
    double srfpnt[3] = {0.0, 0.0, 0.0};
};

struct SubdivRowS {
    int left = 0, right = 0, count = 0;
    int idx[6] = {0, 0, 0, 0, 0, 0};
};

} // namespace

int PolyNagataSubDivider::ColorAdaptiveSubdivisionSelfOfOneCNP(int tgtfid, int& numsubdivfaces,
                                                               std::vector<Point3>& subdivvtxcoord,
                                                               std::vector<Point3>& subdivuvwcoord,
                                                               int vtxindexsortA[3]) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorAdaptiveSubdivisionSelfOfOneCNP", TraceScope::EnterExit);
    trace.line(2, L"enter ColorAdaptiveSubdivisionSelfOfOneCNP --------------------");
    trace.line(2, L"ColorAdaptiveSubdivisionOfOneCNP: tgtfid = %d", tgtfid);
    numsubdivfaces = 0;
    subdivvtxcoord.clear();
    subdivuvwcoord.clear();
    auto finish = [&](int status) {
        if (status != 0) {
            numsubdivfaces = 0;
            subdivvtxcoord.clear();
            subdivuvwcoord.clear();
        } else {
            trace.line(2, L"ColorAdaptiveSubdivisionSelfOfOneCNP: numsubdivfaces = %d", numsubdivfaces);
            trace.line(0, L"ColorAdaptiveSubdivisionSelfOfOneCNP: vtxindexsortA[] = %d, %d, %d", vtxindexsortA[0],
                       vtxindexsortA[1], vtxindexsortA[2]);
        }
        trace.line(2, L"ColorAdaptiveSubdivisionSelfOfOneCNP: status = %d", status);
        trace.line(2, L"exit  ColorAdaptiveSubdivisionSelfOfOneCNP --------------------");
        return status;
    };
    std::vector<std::int32_t> vlist;
    m_mesh->getVerticesOfFace(tgtfid, vlist, true);
    if (vlist.size() != 3) return finish(-1);
    int ndivA[3];
    for (int i = 0; i < 3; ++i) {
        const int a = vlist[i], b = vlist[(i + 1) % 3];
        if (a == b) return finish(1);
        // An edge without a count is divided once.
        ndivA[i] = std::max(1, divisionCount(a, b));
    }
    trace.line(1, L">>debug ndivA = %d, %d, %d", ndivA[0], ndivA[1], ndivA[2]);
    for (int i = 0; i < 3; ++i)
        if (ndivA[i] > 5) return finish(2);

    // Base side: the third side of the adjacent pair that differs least.
    const int d[3] = {std::abs(ndivA[0] - ndivA[1]), std::abs(ndivA[1] - ndivA[2]), std::abs(ndivA[2] - ndivA[0])};
    int iidiffmin = 0, diffmin = 10;
    for (int i = 0; i < 3; ++i)
        if (d[i] < diffmin) {
            diffmin = d[i];
            iidiffmin = i;
        }
    int R = iidiffmin, L = (iidiffmin + 1) % 3, B = (iidiffmin + 2) % 3;
    if (diffmin != 0) {
        if (std::abs(ndivA[R] - ndivA[B]) == diffmin && ndivA[L] < ndivA[B]) {
            const int nb = L, nr = B, nl = R;
            B = nb;
            R = nr;
            L = nl;
        } else if (std::abs(ndivA[L] - ndivA[B]) == diffmin && ndivA[R] < ndivA[B]) {
            const int nb = R, nl = B, nr = L;
            B = nb;
            R = nr;
            L = nl;
        }
    }
    trace.line(0, L">>debug iidiffmin = %d, diffmin = %d, iiopsdR = %d, iiopsdL = %d, iibasd = %d", iidiffmin,
               diffmin, R, L, B);
    const int vids[3] = {vlist[B], vlist[R], vlist[L]};
    const int N0 = ndivA[B], N1 = ndivA[R], N2 = ndivA[L];
    vtxindexsortA[0] = B;
    vtxindexsortA[1] = R;
    vtxindexsortA[2] = L;
    trace.line(0, L">>debug AFTER SORT vlist = %d, %d, %d, ndivA = %d, %d, %d", vids[0], vids[1], vids[2], N0, N1, N2);
    trace.line(0, L">>debug vtxindexsortA       : %d, %d, %d", B, R, L);

    FaceFrame frame;
    gatherCorners(tgtfid, vids, frame);
    if (cornersFail(frame, 1e-10)) {
        trace.line(2, L">>debug point edge!!");
        trace.line(2, L">>debug 0 normal vector!!");
        return finish(1);
    }

    SubVertexS sv[36];
    int nsv = 0;
    auto addVertex = [&](double u, double v, double w) {
        SubVertexS& s = sv[nsv];
        s.u = u;
        s.v = v;
        s.w = w;
        for (int c = 0; c < 3; ++c) {
            s.lin[c] = u * frame.pnt[0][c] + v * frame.pnt[1][c] + w * frame.pnt[2][c];
            s.srfpnt[c] = s.lin[c];
        }
        return nsv++;
    };
    addVertex(1, 0, 0);
    addVertex(0, 1, 0);
    addVertex(0, 0, 1);
    const int baseStart = nsv;
    for (int k = 1; k < N0; ++k) {
        const double t = static_cast<double>(k) / N0;
        addVertex(1 - t, t, 0);
    }
    const int rightStart = nsv;
    for (int k = 1; k < N1; ++k) {
        const double t = static_cast<double>(k) / N1;
        addVertex(0, 1 - t, t);
    }
    const int leftStart = nsv;
    for (int k = 1; k < N2; ++k) {
        const double t = static_cast<double>(k) / N2;
        addVertex(t, 0, 1 - t);
    }
    const int sideVertices = nsv;

    auto length = [](const double* a, const double* b) { return std::sqrt(dist2(a, b)); };
    const double len0 = length(frame.pnt[0], frame.pnt[1]);
    const double len1 = length(frame.pnt[1], frame.pnt[2]);
    const double len2 = length(frame.pnt[2], frame.pnt[0]);
    const double sigma = (len2 / N2 + len1 / N1) / 2.0;
    const double s1 = std::max(sigma, len0 / N0);

    SubdivRowS rows[6];
    int nrows = 0;
    {
        SubdivRowS& r0 = rows[nrows++];
        r0.left = 0;
        r0.right = 1;
        r0.count = N0 + 1;
        r0.idx[0] = 0;
        for (int k = 1; k < N0; ++k) r0.idx[k] = baseStart + k - 1;
        r0.idx[N0] = 1;
    }
    const int top = std::max(N1, N2);
    for (int r = 1; r < top; ++r) {
        SubdivRowS& row = rows[nrows++];
        if (r <= N1 - 1)
            row.right = rightStart + r - 1;
        else
            row.right = N1 >= 2 ? rightStart + N1 - 2 : 1;
        // Left side points run from corner 2; the r-th from corner 0 is k = N2 - r.
        if (r <= N2 - 1)
            row.left = leftStart + (N2 - r) - 1;
        else
            row.left = N2 >= 2 ? leftStart : 0;
        if (N0 == N1 && N1 == N2) {
            row.count = N0 + 1 - r;
        } else {
            const double l = length(sv[row.left].lin, sv[row.right].lin);
            const double s = (r == 1 && std::min(N1, N2) >= 2) ? s1 : sigma;
            if (std::fabs(l - s) < told) {
                row.count = 2;
            } else {
                const double ratio = s > 0.0 ? l / s : 1.0;
                int c = ratio >= 5.0 ? 5 : static_cast<int>(ratio);
                row.count = std::clamp(c, 1, 5) + 1;
            }
        }
    }
    {
        SubdivRowS& apex = rows[nrows++];
        apex.left = apex.right = 2;
        apex.count = 1;
        apex.idx[0] = 2;
    }
    for (int r = 1; r + 1 < nrows; ++r) {
        SubdivRowS& row = rows[r];
        row.idx[0] = row.left;
        const SubVertexS a = sv[row.left], b = sv[row.right];
        for (int k = 1; k + 1 < row.count; ++k) {
            const double t = static_cast<double>(k) / (row.count - 1);
            row.idx[k] = addVertex((1 - t) * a.u + t * b.u, (1 - t) * a.v + t * b.v, (1 - t) * a.w + t * b.w);
        }
        row.idx[row.count - 1] = row.right;
    }

    // Surface points of the side points, then of the inner points.
    const int N[3] = {N0, N1, N2};
    const int starts[3] = {baseStart, rightStart, leftStart};
    for (int i = 0; i < 3; ++i) {
        if (N[i] < 2) continue;
        double cp[4][3];
        bool fromCorner = true;
        trace.line(0, L">>debug ----> ii : %d, reverse : %d, vid1 = %d, vid2 = %d", i,
                   vids[i] < vids[(i + 1) % 3] ? 0 : 1, vids[i], vids[(i + 1) % 3]);
        if (sideSegment(frame, i, false, cp, fromCorner) != 0) {
            trace.line(2, L">>debug Nagata segment cannot be defined!!");
            return finish(1);
        }
        for (int k = 1; k < N[i]; ++k) {
            const double t = fromCorner ? static_cast<double>(k) / N[i] : static_cast<double>(N[i] - k) / N[i];
            CNOperator::CNSeval(cp, t, sv[starts[i] + k - 1].srfpnt);
        }
    }
    double patch[10][3];
    const int flags[3] = {1, 1, 1};
    if (CNOperator::CNPpatch(frame.pnt, frame.nrm, flags, 1, frame.optnrm, patch) != 0) return finish(1);
    for (int s = sideVertices; s < nsv; ++s) {
        const double w[3] = {sv[s].u, sv[s].v, sv[s].w};
        double nrm[3];
        CNOperator::CNPeval(patch, frame.nrm, w, sv[s].srfpnt, nrm);
    }
    if (trace.on())
        for (int s = 0; s < nsv; ++s)
            trace.line(2, L">>debug srfpnt[%d] : %12.6lf, %12.6lf, %12.6lf", s, sv[s].srfpnt[0], sv[s].srfpnt[1],
                       sv[s].srfpnt[2]);

    auto triangle = [&](int a, int b, int c) {
        for (int x : {a, b, c}) {
            const double w[3] = {sv[x].u, sv[x].v, sv[x].w};
            push(subdivvtxcoord, subdivuvwcoord, sv[x].srfpnt, w);
        }
        ++numsubdivfaces;
    };
    const double T = told * told;
    for (int r = 0; r + 1 < nrows; ++r) {
        const SubdivRowS& lo = rows[r];
        const SubdivRowS& up = rows[r + 1];
        if (r + 1 == nrows - 1) {
            for (int k = 0; k + 1 < lo.count; ++k) triangle(lo.idx[k], lo.idx[k + 1], up.idx[0]);
            continue;
        }
        int j = 0, k = 0;
        while (j < lo.count - 1 || k < up.count - 1) {
            if (j == lo.count - 1) {
                triangle(up.idx[k], lo.idx[j], up.idx[k + 1]);
                ++k;
            } else if (k == up.count - 1) {
                triangle(lo.idx[j], lo.idx[j + 1], up.idx[k]);
                ++j;
            } else {
                const int a = lo.idx[j], b = lo.idx[j + 1], c = up.idx[k + 1], dd = up.idx[k];
                if (a == dd) {
                    triangle(a, b, c);
                    ++j;
                    ++k;
                    continue;
                }
                if (b == c) {
                    triangle(a, b, dd);
                    ++j;
                    ++k;
                    continue;
                }
                const double AC = dist2(sv[a].srfpnt, sv[c].srfpnt);
                const double BD = dist2(sv[b].srfpnt, sv[dd].srfpnt);
                auto tieBreak = [&]() {
                    const double mAC = std::min({std::fabs(sv[a].u - sv[c].u), std::fabs(sv[a].v - sv[c].v),
                                                 std::fabs(sv[a].w - sv[c].w), 1e100});
                    const double mBD = std::min({std::fabs(sv[b].u - sv[dd].u), std::fabs(sv[b].v - sv[dd].v),
                                                 std::fabs(sv[b].w - sv[dd].w), 1e100});
                    return mBD <= mAC;
                };
                bool diagonalBD;
                if (BD - T <= AC) {
                    if (AC - T <= BD || (T < BD && AC / BD <= 4.0))
                        diagonalBD = tieBreak();
                    else
                        diagonalBD = true;
                } else {
                    if (T < AC && BD / AC <= 4.0)
                        diagonalBD = tieBreak();
                    else
                        diagonalBD = false;
                }
                // A diagonal lying on a side of the face would leave flat
                // slivers along that side: take the other one.
                auto onOneSide = [&](int x, int y) {
                    const double wx[3] = {sv[x].u, sv[x].v, sv[x].w}, wy[3] = {sv[y].u, sv[y].v, sv[y].w};
                    for (int m = 0; m < 3; ++m)
                        if (std::fabs(wx[m]) < 1e-12 && std::fabs(wy[m]) < 1e-12) return true;
                    return false;
                };
                if (!diagonalBD && onOneSide(a, c))
                    diagonalBD = true;
                else if (diagonalBD && onOneSide(b, dd))
                    diagonalBD = false;
                if (diagonalBD) {
                    triangle(a, b, dd);
                    ++j;
                } else {
                    triangle(dd, a, c);
                    ++k;
                }
            }
        }
    }
    if (trace.on()) {
        trace.line(0, L">>debug subdivuvwcoord.size() = %d", static_cast<int>(subdivuvwcoord.size()));
        for (std::size_t i = 0; i < subdivuvwcoord.size(); ++i)
            trace.line(0, L">>debug subdivuvwcoord[%d] : %12.6lf, %12.6lf, %12.6lf", static_cast<int>(i),
                       subdivuvwcoord[i][0], subdivuvwcoord[i][1], subdivuvwcoord[i][2]);
    }
    return finish(0);
}

// ---------------------------------------------------------------- edge split

void PolyNagataSubDivider::passThrough(int tgtfid, int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord,
                                       std::vector<Point3>& subdivuvwcoord, int vtxindexsortA[3]) const {
    std::vector<std::int32_t> vlist;
    m_mesh->getVerticesOfFace(tgtfid, vlist, true);
    subdivvtxcoord.clear();
    subdivuvwcoord.clear();
    numsubdivfaces = 0;
    for (int i = 0; i < 3; ++i) vtxindexsortA[i] = i;
    if (vlist.size() != 3) return;
    static const double unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        double p[3];
        m_cloud->getCoordinatesOfPoint(vlist[i], p, true);
        push(subdivvtxcoord, subdivuvwcoord, p, unit[i]);
    }
    numsubdivfaces = 1;
}

int PolyNagataSubDivider::ColorEdgeSubdivisionOfOneCNP(int tgtfid, const double viewvctA[3],
                                                       const std::vector<EdgeCrossPointS>& select,
                                                       int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord,
                                                       std::vector<Point3>& subdivuvwcoord, int vtxindexsortA[3]) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorEdgeSubdivisionOfOneCNP", TraceScope::EnterExit);
    trace.line(2, L"enter ColorEdgeSubdivisionOfOneCNP --------------------");
    trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: tgtfid  = %d", tgtfid);
    trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: viewvct = %12.6lf, %12.6lf, %12.6lf", viewvctA[0], viewvctA[1],
               viewvctA[2]);
    if (trace.on())
        for (std::size_t i = 0; i < select.size(); ++i) {
            const EdgeCrossPointS& s = select[i];
            const int ii = static_cast<int>(i);
            trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: selectinfo[%d].faceId         : %d\n", ii, s.faceId);
            trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: selectinfo[%d].edge           : %d, %d\n", ii, s.edge[0],
                       s.edge[1]);
            trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: selectinfo[%d].crossPoint     : %12.6lf, %12.6lf, %12.6lf\n",
                       ii, s.crossPoint[0], s.crossPoint[1], s.crossPoint[2]);
            trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: selectinfo[%d].positionStatus : %d\n", ii,
                       s.positionStatus);
        }
    numsubdivfaces = 0;
    subdivvtxcoord.clear();
    subdivuvwcoord.clear();
    auto finish = [&](int status) {
        if (status == 1) passThrough(tgtfid, numsubdivfaces, subdivvtxcoord, subdivuvwcoord, vtxindexsortA);
        if (status >= 0) {
            trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: numsubdivfaces = %d", numsubdivfaces);
            trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: vtxindexsortA[] = %d, %d, %d", vtxindexsortA[0],
                       vtxindexsortA[1], vtxindexsortA[2]);
        }
        trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: status = %d", status);
        trace.line(2, L"exit  ColorEdgeSubdivisionOfOneCNP --------------------");
        return status;
    };
    std::vector<std::int32_t> vlist;
    m_mesh->getVerticesOfFace(tgtfid, vlist, true);
    if (vlist.size() != 3) return finish(-1);
    int nd[3];
    for (int i = 0; i < 3; ++i) {
        const int a = vlist[i], b = vlist[(i + 1) % 3];
        if (a == b) {
            trace.line(2, L">>debug 2vids are same: tgtvlist[%d] = %d, tgtvlist[%d] = %d", i, a, (i + 1) % 3, b);
            return finish(1);
        }
        nd[i] = divisionCount(a, b);
    }
    trace.line(1, L">>debug ndivA = %d, %d, %d", nd[0], nd[1], nd[2]);
    struct Rotation {
        int counts[3];
        int base, right, left;
    };
    static const Rotation table[] = {{{2, 2, 2}, 1, 2, 0}, {{2, 2, 1}, 2, 0, 1}, {{2, 1, 2}, 1, 2, 0},
                                     {{1, 2, 2}, 0, 1, 2}, {{2, 1, 1}, 2, 0, 1}, {{1, 2, 1}, 0, 1, 2},
                                     {{1, 1, 2}, 1, 2, 0}};
    const Rotation* rot = nullptr;
    for (const Rotation& r : table)
        if (r.counts[0] == nd[0] && r.counts[1] == nd[1] && r.counts[2] == nd[2]) rot = &r;
    if (!rot) return finish(1);
    vtxindexsortA[0] = rot->base;
    vtxindexsortA[1] = rot->right;
    vtxindexsortA[2] = rot->left;
    const int vids[3] = {vlist[rot->base], vlist[rot->right], vlist[rot->left]};
    const int N[3] = {nd[rot->base], nd[rot->right], nd[rot->left]};
    trace.line(0, L">>debug AFTER SORT vlist = %d, %d, %d, ndivA = %d, %d, %d", vids[0], vids[1], vids[2], N[0], N[1],
               N[2]);
    FaceFrame frame;
    gatherCorners(tgtfid, vids, frame);
    if (trace.on())
        for (int i = 0; i < 3; ++i) {
            trace.line(2, L">>debug vid = %d", vids[i]);
            trace.line(2, L">>debug pntAA : %12.6lf, %12.6lf, %12.6lf", frame.pnt[i][0], frame.pnt[i][1],
                       frame.pnt[i][2]);
            trace.line(2, L">>debug nrmAA : %12.6lf, %12.6lf, %12.6lf", frame.nrm[i][0], frame.nrm[i][1],
                       frame.nrm[i][2]);
        }
    if (cornersFail(frame, 1e-10)) {
        trace.line(2, L">>debug point edge!!");
        trace.line(2, L">>debug 0 normal vector!!");
        return finish(1);
    }
    double mid[3][3] = {}, midUVW[3][3] = {};
    for (int i = 0; i < 3; ++i) {
        if (N[i] != 2) continue;
        const int j = (i + 1) % 3;
        double cp[4][3];
        bool fromCorner = true;
        sideSegment(frame, i, true, cp, fromCorner);
        const int reverse = fromCorner ? 0 : 1;
        const int sId = fromCorner ? i : j, eId = fromCorner ? j : i;
        if (trace.on()) {
            const double* sp = frame.pnt[sId];
            const double* ep = frame.pnt[eId];
            trace.line(2, L">>debug spntA : %12.6lf, %12.6lf, %12.6lf", sp[0], sp[1], sp[2]);
            trace.line(2, L">>debug epntA : %12.6lf, %12.6lf, %12.6lf", ep[0], ep[1], ep[2]);
            for (int c = 1; c < 3; ++c)
                trace.line(2, L">>debug segcpAA[%d][1] : %12.6lf, %12.6lf, %12.6lf", c, cp[c][0], cp[c][1], cp[c][2]);
        }
        const int larger = std::max(vids[i], vids[j]), smaller = std::min(vids[i], vids[j]);
        const EdgeCrossPointS* rec = nullptr;
        for (const EdgeCrossPointS& s : select)
            if (s.edge[0] == larger && s.edge[1] == smaller) {
                rec = &s;
                break;
            }
        double tt = 0.5;
        if (rec) {
            const double* S = frame.pnt[sId];
            const double* E = frame.pnt[eId];
            const double se[3] = {E[0] - S[0], E[1] - S[1], E[2] - S[2]};
            const double l2 = se[0] * se[0] + se[1] * se[1] + se[2] * se[2];
            if (l2 < 1e-10) return finish(1);
            tt = std::fabs((rec->crossPoint[0] - S[0]) * se[0] + (rec->crossPoint[1] - S[1]) * se[1] +
                           (rec->crossPoint[2] - S[2]) * se[2]) /
                 l2;
        }
        trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: ii = %d, tt = %12.6lf", i, tt);
        CNOperator::CNSeval(cp, tt, mid[i]);
        trace.line(2, L"ColorEdgeSubdivisionOfOneCNP edgedivpntAA[%d] : %12.6lf, %12.6lf, %12.6lf", i, mid[i][0],
                   mid[i][1], mid[i][2]);
        midUVW[i][i] = reverse == 0 ? 1.0 - tt : tt;
        midUVW[i][j] = reverse == 0 ? tt : 1.0 - tt;
        midUVW[i][(i + 2) % 3] = 0.0;
        trace.line(2, L"ColorEdgeSubdivisionOfOneCNP: reverse = %d", reverse);
        trace.line(2, L"ColorEdgeSubdivisionOfOneCNP edgedivUVWAA[%d] : %12.6lf, %12.6lf, %12.6lf", i, midUVW[i][0],
                   midUVW[i][1], midUVW[i][2]);
        if (crossdepthflag && rec && std::isfinite(rec->crossDepth)) {
            const double d = rec->crossDepth - (viewvctA[0] * mid[i][0] + viewvctA[1] * mid[i][1] +
                                                viewvctA[2] * mid[i][2]);
            for (int c = 0; c < 3; ++c) mid[i][c] += d * viewvctA[c];
            trace.line(2, L"\t edgedivpntAA[%d] : %g, %g, %g", i, mid[i][0], mid[i][1], mid[i][2]);
        }
    }
    static const double unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Child corners: 0..2 the corners, 3..5 the division points of sides 0..2.
    auto point = [&](int x) { return x < 3 ? frame.pnt[x] : mid[x - 3]; };
    auto weights = [&](int x) { return x < 3 ? unit[x] : midUVW[x - 3]; };
    auto triangle = [&](int a, int b, int c) {
        for (int x : {a, b, c}) push(subdivvtxcoord, subdivuvwcoord, point(x), weights(x));
        ++numsubdivfaces;
    };
    const int c0 = 0, c1 = 1, c2 = 2, m0 = 3, m1 = 4, m2 = 5;
    if (N[0] == 2) {
        triangle(c0, m0, m2);
        triangle(m0, m1, m2);
        triangle(m0, c1, m1);
        triangle(m2, m1, c2);
    } else if (N[2] == 2) {
        const double dd1 = dist2(mid[1], frame.pnt[0]);
        const double dd2 = dist2(mid[2], frame.pnt[1]);
        trace.line(2, L"ColorEdgeSubdivisionOfOneCNP dd1, dd2 : %12.6lf, %12.6lf", dd1, dd2);
        if (dd2 < dd1) {
            triangle(c0, c1, m2);
            triangle(c1, m1, m2);
            triangle(m2, m1, c2);
        } else {
            triangle(c0, m1, m2);
            triangle(c0, c1, m1);
            triangle(m2, m1, c2);
        }
    } else {
        triangle(c0, c1, m1);
        triangle(c0, m1, c2);
    }
    return finish(0);
}

// ---------------------------------------------------------------- geometry-only forms

int PolyNagataSubDivider::AdaptiveSubdivisionSelfOfOneCNP(int tgtfid, int& numsubdivfaces,
                                                          std::vector<Point3>& subdivvtxcoord) {
    std::vector<Point3> triples;
    int order[3] = {0, 1, 2};
    return ColorAdaptiveSubdivisionSelfOfOneCNP(tgtfid, numsubdivfaces, subdivvtxcoord, triples, order);
}

int PolyNagataSubDivider::UniformSubdivisionOfOneCNP(int tgtfid, int& numsubdivfaces,
                                                     std::vector<Point3>& subdivvtxcoord) {
    std::vector<Point3> triples;
    return ColorUniformSubdivisionOfOneCNP(tgtfid, numsubdivfaces, subdivvtxcoord, triples);
}

int PolyNagataSubDivider::EdgeSubdivisionOfOneCNP(int tgtfid, const double viewvctA[3],
                                                  const std::vector<EdgeCrossPointS>& select, int& numsubdivfaces,
                                                  std::vector<Point3>& subdivvtxcoord) {
    std::vector<Point3> triples;
    int order[3] = {0, 1, 2};
    // The geometry-only form never moves points to the crossing depth.
    const bool depth = crossdepthflag;
    crossdepthflag = false;
    const int status =
        ColorEdgeSubdivisionOfOneCNP(tgtfid, viewvctA, select, numsubdivfaces, subdivvtxcoord, triples, order);
    crossdepthflag = depth;
    return status;
}

} // namespace Facetta
