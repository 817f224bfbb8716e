#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace Facetta {

namespace {

constexpr std::int32_t kColorAttribute = 10001;
constexpr std::int32_t kMaterialAttribute = 10002;
constexpr double kWeightTol = 1e-6;

// The parent's corner ids in the order the triples refer to.
bool parentCorners(const PolyHedronI* mesh, int fid, bool vtxsortflag, const int order[3], int out[3]) {
    std::vector<std::int32_t> vids;
    mesh->getVerticesOfFace(fid, vids, false);
    if (vids.size() < 3) return false;
    for (int k = 0; k < 3; ++k) {
        const int src = vtxsortflag ? order[k] : k;
        out[k] = vids[(src >= 0 && src < 3) ? src : k];
    }
    return true;
}

} // namespace

int PolyNagataSubDivider::ColorSubdivisionCreateUniqueVertex(const PolyHedronI* imesh, int iFid, int colorflag,
                                                             const double iPntA[3], const double uvw[3], double iTold,
                                                             bool vtxsortflag, const int vtxindexsortA[3],
                                                             FaceVertexMap& facevidmap, int& oVid,
                                                             PolyHedronI* omesh) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorSubdivisionCreateUniqueVertex", TraceScope::EnterExit);
    trace.line(1, L"enter ColorSubdivisionCreateUniqueVertex --------------------");
    trace.line(1, L">>ColorSubdivisionCreateUniqueVertex : iFid = %d, colorflag = %d", iFid, colorflag);
    trace.line(1, L">>ColorSubdivisionCreateUniqueVertex : iPntA = %12.6lf, %12.6lf, %12.6lf", iPntA[0], iPntA[1],
               iPntA[2]);
    trace.line(1, L">>ColorSubdivisionCreateUniqueVertex : uvw = %12.6lf, %12.6lf, %12.6lf", uvw[0], uvw[1], uvw[2]);
    auto finish = [&](int status) {
        trace.line(1, L">>ColorSubdivisionCreateUniqueVertex : oVid = %d", oVid);
        trace.line(1, L"ColorSubdivisionCreateUniqueVertex: status = %d", status);
        trace.line(1, L"exit  ColorSubdivisionCreateUniqueVertex --------------------");
        return status;
    };
    oVid = -1;
    int c[3] = {-1, -1, -1};
    std::vector<std::int32_t> candidates;
    if (parentCorners(imesh, iFid, vtxsortflag, vtxindexsortA, c)) {
        if (std::fabs(uvw[0] - 1.0) < kWeightTol)
            imesh->getAdjacentFacesOfVertex(c[0], candidates);
        else if (std::fabs(uvw[1] - 1.0) < kWeightTol)
            imesh->getAdjacentFacesOfVertex(c[1], candidates);
        else if (std::fabs(uvw[2] - 1.0) < kWeightTol)
            imesh->getAdjacentFacesOfVertex(c[2], candidates);
        else if (std::fabs(uvw[0]) < kWeightTol)
            imesh->getAdjacentFacesOfEdge(c[1], c[2], candidates);
        else if (std::fabs(uvw[1]) < kWeightTol)
            imesh->getAdjacentFacesOfEdge(c[2], c[0], candidates);
        else if (std::fabs(uvw[2]) < kWeightTol)
            imesh->getAdjacentFacesOfEdge(c[0], c[1], candidates);
        else
            candidates.push_back(iFid);
    } else {
        candidates.push_back(iFid);
    }
    const PointCloudI* ocloud = omesh->getPointCloudI();
    for (int f : candidates) {
        const std::vector<int>& list = facevidmap[f];
        for (int v : list) {
            double q[3];
            if (ocloud->getCoordinatesOfPoint(v, q, false) != 0) continue;
            if (std::fabs(q[0] - iPntA[0]) <= iTold && std::fabs(q[1] - iPntA[1]) <= iTold &&
                std::fabs(q[2] - iPntA[2]) <= iTold) {
                oVid = v;
                if (f != iFid) facevidmap[iFid].push_back(v);
                return finish(1);
            }
        }
    }
    std::int32_t id = -1;
    omesh->createVertex(iPntA, id, -1);
    oVid = id;
    facevidmap[iFid].push_back(id);
    return finish(0);
}

int PolyNagataSubDivider::ColorSubdivisionGetParentFaceInfo(const PolyHedronI* imesh, int fid, int colorflag,
                                                            bool vtxsortflag, const int vtxindexsortA[3],
                                                            float fvtxatrUA[3][4], float fvtxrgbaAA[3][4], int& fatr,
                                                            int& uvfid, double fvtxuvAA[3][2]) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorSubdivisionGetParentFaceInfo", TraceScope::EnterExit);
    trace.line(1, L"enter ColorSubdivisionGetParentFaceInfo --------------------");
    auto finish = [&](int status) {
        trace.line(1, L"ColorSubdivisionGetParentFaceInfo: status = %d", status);
        trace.line(1, L"exit  ColorSubdivisionGetParentFaceInfo --------------------");
        return status;
    };
    uvfid = -1;
    fatr = -1;
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 4; ++c) fvtxatrUA[k][c] = fvtxrgbaAA[k][c] = 0.0f;
        fvtxuvAA[k][0] = fvtxuvAA[k][1] = 0.0;
    }
    if (colorflag == 0) return finish(1);
    int corners[3] = {-1, -1, -1};
    if (!parentCorners(imesh, fid, vtxsortflag, vtxindexsortA, corners)) return finish(0);
    const auto* pmesh = (colorflag & 4) ? dynamic_cast<const ParameterizedPolyHedronI*>(imesh) : nullptr;
    if (pmesh) {
        FaceAttributeU value{};
        if (imesh->getAttribute(fid, kMaterialAttribute, value, false) == 0) fatr = value.iValue;
        uvfid = pmesh->getUVFaceId(fid);
        double uv[3][2] = {{0, 0}, {0, 0}, {0, 0}};
        if (uvfid >= 0)
            for (int i = 0; i < 3; ++i) {
                ParameterizedPolyHedronI::Point2 p;
                if (pmesh->getUVCoordinateOfCorner(fid, i, p) == 0) {
                    uv[i][0] = p[0];
                    uv[i][1] = p[1];
                }
            }
        for (int k = 0; k < 3; ++k) {
            const int src = vtxsortflag ? vtxindexsortA[k] : k;
            fvtxuvAA[k][0] = uv[src][0];
            fvtxuvAA[k][1] = uv[src][1];
        }
    }
    if ((colorflag & 2) && imesh->isEnabledAttribute(kMaterialAttribute)) {
        FaceAttributeU value{};
        if (imesh->getAttribute(fid, kMaterialAttribute, value, false) == 0) fatr = value.iValue;
    }
    const PointCloudI* icloud = imesh->getPointCloudI();
    if ((colorflag & 1) && icloud->isEnabledAttribute(kColorAttribute)) {
        for (int k = 0; k < 3; ++k) {
            PointAttributeU value{};
            if (icloud->getAttribute(corners[k], kColorAttribute, value, false) != 0) continue;
            for (int c = 0; c < 4; ++c) fvtxatrUA[k][c] = fvtxrgbaAA[k][c] = value.fValue[c];
        }
    }
    if (trace.on()) {
        trace.line(1, L">>debug fvtxids : %d, %d, %d", corners[0], corners[1], corners[2]);
        for (int k = 0; k < 3; ++k)
            trace.line(1, L">>debug fvtxrgbaAA[%d] : %f,%f,%f,%f", k, fvtxrgbaAA[k][0], fvtxrgbaAA[k][1],
                       fvtxrgbaAA[k][2], fvtxrgbaAA[k][3]);
        trace.line(1, L">>debug fatrU : %d, uvfid : %d", fatr, uvfid);
    }
    return finish(0);
}

int PolyNagataSubDivider::ColorSubdivisionSetChildVertexInfo(PolyHedronI* omesh, int colorflag,
                                                             const float fvtxrgbaAA[3][4], int fchvid,
                                                             const double fchvuvwS[3], float fchvrgbaA[4]) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorSubdivisionSetChildVertexInfo", TraceScope::EnterExit);
    trace.line(1, L"enter ColorSubdivisionSetChildVertexInfo --------------------");
    auto finish = [&](int status) {
        trace.line(1, L"ColorSubdivisionSetChildVertexInfo: status = %d", status);
        trace.line(1, L"exit  ColorSubdivisionSetChildVertexInfo --------------------");
        return status;
    };
    for (int c = 0; c < 4; ++c) fchvrgbaA[c] = 0.0f;
    if (!(colorflag & 1)) return finish(1);
    PointCloudI* ocloud = omesh->getPointCloudI();
    PointAttributeU initial{};
    for (int c = 0; c < 4; ++c) initial.fValue[c] = 1.0f;
    ocloud->enableAttribute(kColorAttribute, &initial);
    PointAttributeU value{};
    for (int c = 0; c < 4; ++c) {
        const double v = fchvuvwS[0] * fvtxrgbaAA[0][c] + fchvuvwS[1] * fvtxrgbaAA[1][c] +
                         fchvuvwS[2] * fvtxrgbaAA[2][c];
        fchvrgbaA[c] = static_cast<float>(v);
        value.fValue[c] = fchvrgbaA[c];
    }
    ocloud->setAttribute(fchvid, kColorAttribute, value, false);
    if (trace.on()) {
        PointAttributeU back{};
        ocloud->getAttribute(fchvid, kColorAttribute, back, false);
        trace.line(1, L">>debug after subdiv vid %d VtxAttribute : %f,%f,%f,%f", fchvid, back.fValue[0],
                   back.fValue[1], back.fValue[2], back.fValue[3]);
    }
    return finish(0);
}

int PolyNagataSubDivider::ColorSubdivisionCalcChildFaceUV(const double pafvtxuvAA[3][2],
                                                          const double chfvtxuvwSA[3][3], double chfvtxuvAA[3][2]) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorSubdivisionCalcChildFaceUV", TraceScope::EnterExit);
    trace.line(1, L"enter ColorSubdivisionCalcChildFaceUV --------------------");
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 2; ++c)
            chfvtxuvAA[k][c] = chfvtxuvwSA[k][0] * pafvtxuvAA[0][c] + chfvtxuvwSA[k][1] * pafvtxuvAA[1][c] +
                               chfvtxuvwSA[k][2] * pafvtxuvAA[2][c];
    trace.line(1, L"ColorSubdivisionCalcChildFaceUV: status = %d", 0);
    trace.line(1, L"exit  ColorSubdivisionCalcChildFaceUV --------------------");
    return 0;
}

int PolyNagataSubDivider::ColorSubdivisionSetChildFacesWithVertices(
    const PolyHedronI* imesh, int fid, int colorflag, int numsubdivfaces, const std::vector<Point3>& subdivvtxcoord,
    const std::vector<Point3>& subdivuvwcoord, bool vtxsortflag, const int vtxindexsortA[3],
    FaceVertexMap& facevidmap, PolyHedronI* omesh) {
    TraceScope trace("Facetta::PolyNagataSubDivider::ColorSubdivisionSetChildFacesWithVertices",
                     TraceScope::EnterExit);
    trace.line(1, L"enter ColorSubdivisionSetChildFacesWithVertices --------------------");
    auto finish = [&](int status) {
        trace.line(1, L"ColorSubdivisionSetChildFacesWithVertices: status = %d", status);
        trace.line(1, L"exit  ColorSubdivisionSetChildFacesWithVertices --------------------");
        return status;
    };
    if (colorflag == 0) return finish(1);
    bool uvseamEdgeA[3] = {false, false, false};
    float fvtxatrUA[3][4], fvtxrgbaAA[3][4];
    int fatr = -1, uvfid = -1;
    double fvtxuvAA[3][2];
    ColorSubdivisionGetParentFaceInfo(imesh, fid, colorflag, vtxsortflag, vtxindexsortA, fvtxatrUA, fvtxrgbaAA, fatr,
                                      uvfid, fvtxuvAA);
    const bool material = imesh->isEnabledAttribute(kMaterialAttribute);
    if (material) {
        FaceAttributeU initial{};
        initial.iValue = -1;
        omesh->enableAttribute(kMaterialAttribute, &initial);
    }
    const auto* ipmesh = dynamic_cast<const ParameterizedPolyHedronI*>(imesh);
    auto* opmesh = dynamic_cast<ParameterizedPolyHedronI*>(omesh);
    const bool withUV = (colorflag & 4) && ipmesh && opmesh;
    if (withUV) {
        int corners[3];
        if (parentCorners(imesh, fid, vtxsortflag, vtxindexsortA, corners))
            for (int t = 0; t < 3; ++t)
                uvseamEdgeA[(t + 2) % 3] = ipmesh->isUVSeamEdge(corners[t], corners[(t + 1) % 3]);
    }
    FaceAttributeU parentAttribute{};
    const bool hasParentAttribute =
        material && imesh->getAttribute(fid, kMaterialAttribute, parentAttribute, false) == 0;

    const int count = std::min<int>(numsubdivfaces, static_cast<int>(subdivvtxcoord.size() / 3));
    for (int j = 0; j < count; ++j) {
        int vidA[3], chfvidexistFA[3];
        double chfvtxuvwSA[3][3];
        for (int k = 0; k < 3; ++k) {
            const Point3& p = subdivvtxcoord[3 * j + k];
            const Point3& w = subdivuvwcoord[3 * j + k];
            const double pnt[3] = {p[0], p[1], p[2]};
            for (int c = 0; c < 3; ++c) chfvtxuvwSA[k][c] = w[c];
            chfvidexistFA[k] = ColorSubdivisionCreateUniqueVertex(imesh, fid, colorflag, pnt, chfvtxuvwSA[k], told,
                                                                  vtxsortflag, vtxindexsortA, facevidmap, vidA[k],
                                                                  omesh);
            if (colorflag & 1) {
                float rgba[4];
                ColorSubdivisionSetChildVertexInfo(omesh, colorflag, fvtxrgbaAA, vidA[k], chfvtxuvwSA[k], rgba);
            }
        }
        if (vidA[0] == vidA[1] || vidA[1] == vidA[2] || vidA[2] == vidA[0]) {
            trace.line(1, L">>debug vidA : %d, %d, %d", vidA[0], vidA[1], vidA[2]);
            trace.line(1, L"-------------------- diangle skip  --------------------");
            continue;
        }
        std::int32_t newFace = -1;
        int created = -1;
        const std::int32_t ids[3] = {vidA[0], vidA[1], vidA[2]};
        if (!withUV) {
            created = omesh->createFace(3, ids, newFace, -1);
        } else {
            bool chfvtxuvseamA[3];
            for (int k = 0; k < 3; ++k) {
                chfvtxuvseamA[k] = false;
                for (int m = 0; m < 3; ++m)
                    if (std::fabs(chfvtxuvwSA[k][m]) < kWeightTol && uvseamEdgeA[m]) chfvtxuvseamA[k] = true;
            }
            double chfvtxuvAA[3][2];
            ColorSubdivisionCalcChildFaceUV(fvtxuvAA, chfvtxuvwSA, chfvtxuvAA);
            std::int32_t uvvtxidA[3] = {-1, -1, -1};
            const PolyHedronI* uvmesh = opmesh->getUVPolyHedron();
            bool uvComplete = true;
            for (int k = 0; k < 3; ++k) {
                if (chfvidexistFA[k] == 1 && uvmesh) {
                    std::unordered_set<std::int32_t> uvIds;
                    opmesh->getUVVertexIds(vidA[k], uvIds);
                    for (std::int32_t u : uvIds) {
                        PolyHedronI::Point3 q;
                        if (uvmesh->getCoordinatesOfPoint(u, q) != 0) continue;
                        if (std::fabs(q[0] - chfvtxuvAA[k][0]) < 1e-6 && std::fabs(q[1] - chfvtxuvAA[k][1]) < 1e-6) {
                            uvvtxidA[k] = u;
                            break;
                        }
                    }
                }
                if (uvvtxidA[k] >= 0) continue;
                const double uv[2] = {chfvtxuvAA[k][0], chfvtxuvAA[k][1]};
                std::int32_t made = -1;
                if (opmesh->createUVVertex(uv, made, -1) != 0 || made < 0) {
                    const int which = chfvidexistFA[k] == 1 ? (chfvtxuvseamA[k] ? 1 : 0) : 2;
                    std::printf("createUVVertex\xE3\x81\xA7\xE5\xA4\xB1\xE6\x95\x97%d\n", which);
                    uvComplete = false;
                    continue;
                }
                uvvtxidA[k] = made;
            }
            // Without all three UV vertices the child keeps its 3D face only.
            if (uvComplete)
                created = opmesh->createFaceWithUV(3, ids, uvvtxidA, newFace, -1);
            else
                created = omesh->createFace(3, ids, newFace, -1);
        }
        if (created == 0 && newFace >= 0 && hasParentAttribute)
            omesh->setAttribute(newFace, kMaterialAttribute, parentAttribute, false);
    }
    return finish(0);
}

} // namespace Facetta
