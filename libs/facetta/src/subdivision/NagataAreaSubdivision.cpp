#include "PolyNagataSubDivider.h"

#include "../mesh/TraceScope.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace Facetta {

int PolyNagataSubDivider::MeshSubdivision2ByCNP(PolyHedronI* omesh) {
    static constexpr const char* kTrace = "Facetta::PolyNagataSubDivider::MeshSubdivision2ByCNP";
    TraceScope trace(kTrace, TraceScope::EnterExit);
    trace.info(L"enter MeshSubdivision2ByCNP --------------------");
    trace.info(L">>debug MeshSubdivision2ByCNP: ndivmax     = %d", ndivmax);
    trace.info(L">>debug MeshSubdivision2ByCNP: uniformflag = %d", uniformflag);
    trace.info(L">>debug MeshSubdivision2ByCNP: stepangle   = %12.6lf", stepangle);
    trace.info(L">>debug MeshSubdivision2ByCNP: SEangle     = %12.6lf", SEangle);
    trace.info(L">>debug MeshSubdivision2ByCNP: told        = %24.12lf", told);
    trace.info(L">>debug MeshSubdivision2ByCNP: tola        = %24.12lf", tola);
    trace.info(L">>debug MeshSubdivision2ByCNP: PLANEangle = %12.6lf", PLANEangle);
    trace.info(L">>debug numfaces    : %d", m_mesh->getNumberOfFaces());
    trace.info(L">>debug numvertices : %d", m_cloud->getNumberOfEffectivePoints());
    auto finish = [&](int status) {
        trace.info(L"MeshSubdivision2ByCNP: status = %d", status);
        trace.info(L"exit  MeshSubdivision2ByCNP --------------------");
        return status;
    };
    const int colorflag = computeColorFlag();
    trace.info(L">>debug colorflag : %d", colorflag);
    PolyProgressManagerI* progress = getPolyProgressManager();
    progress->updateProgress(5);
    if (subdivfaces.empty()) return finish(-1);

    // The area: the selection and the faces across its inner boundary.
    std::vector<int> areaFaces;
    std::unordered_set<int> selected, ring;
    for (int f : subdivfaces)
        if (m_mesh->isEffectiveFace(f) && selected.insert(f).second) areaFaces.push_back(f);
    {
        SubPolyS region;
        region.mMasterSP = const_cast<PolyHedronI*>(m_mesh);
        region.mFaceIds.assign(areaFaces.begin(), areaFaces.end());
        std::vector<PolyLineI*> outer, inner;
        PolyHedronOperator::getOuterAndInnerBoundaryPolyLines(outer, inner, region);
        std::vector<std::unique_ptr<PolyLineI>> owned;
        for (PolyLineI* l : outer) owned.emplace_back(l);
        for (PolyLineI* l : inner) owned.emplace_back(l);
        std::vector<std::int32_t> ids, faces;
        for (PolyLineI* line : inner) {
            if (!line) continue;
            ids.clear();
            line->getIdsOfPoints(ids);
            for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
                faces.clear();
                m_mesh->getAdjacentFacesOfEdge(ids[i], ids[i + 1], faces);
                for (int f : faces)
                    if (!selected.count(f) && ring.insert(f).second) areaFaces.push_back(f);
            }
        }
    }
    trace.line(2, L">>debug numfarea : %d", static_cast<int>(areaFaces.size()));
    for (std::size_t i = 0; i < areaFaces.size() && i < 5; ++i)
        trace.line(2, L">>debug subdiv area first 5 fid : %d", areaFaces[i]);

    FaceVertexMap facevidmap;
    std::vector<std::int32_t> vids;
    for (int f : areaFaces) {
        omesh->getVerticesOfFace(f, vids, false);
        auto& list = facevidmap[f];
        for (std::size_t i = 0; i < vids.size() && i < 3; ++i) list.push_back(vids[i]);
    }
    fillFaceNormals();
    recognizePlaneAreas(areaFaces, kTrace);
    if (smoothVertexNormals() != 0) return finish(-9);

    for (int f : areaFaces) {
        m_mesh->getVerticesOfFace(f, vids, false);
        const int n = static_cast<int>(vids.size());
        for (int i = 0; i < n; ++i)
            if (vids[i] != vids[(i + 1) % n]) divisionCount(vids[i], vids[(i + 1) % n]) = 1;
    }
    bool assigned = false;
    if (uniformflag == -1) {
        for (int f : subdivfaces) {
            if (!selected.count(f)) continue;
            m_mesh->getVerticesOfFace(f, vids, false);
            const int n = static_cast<int>(vids.size());
            for (int i = 0; i < n; ++i)
                if (vids[i] != vids[(i + 1) % n]) {
                    divisionCount(vids[i], vids[(i + 1) % n]) = ndivmax;
                    assigned = true;
                }
        }
    } else {
        for (const EdgeCrossPointS& s : selectinfo)
            if (s.positionStatus == 0 && s.edge[0] != s.edge[1]) {
                divisionCount(s.edge[0], s.edge[1]) = ndivmax;
                assigned = true;
            }
    }
    if (!assigned) return finish(3);

    progress->updateProgress(20);
    if (progress->checkStopRequest()) {
        trace.info(L"-------------------- canceled --------------------");
        return finish(1);
    }
    if (uniformflag != -1 && uniformflag != -2) return finish(-9);

    const int total = std::max(m_mesh->getNumberOfFaces(), 1);
    std::vector<Point3> subdivvtxcoord, subdivuvwcoord;
    int numsubdivfaces = 0;
    int lastPercent = -1;
    int begun = 0, edgeFaces = 0;
    std::vector<int> childless;
    std::vector<EdgeCrossPointS> records;
    for (int f : areaFaces) {
        if (uniformflag == -1) {
            ++begun;
            if (begun % 100 == 0) {
                const int percent = 20 + 10 * static_cast<int>(std::ceil(7.0 * begun / total));
                if (percent != lastPercent) progress->updateProgress(percent);
                lastPercent = percent;
                if (progress->checkStopRequest()) {
                    trace.info(L"-------------------- canceled --------------------");
                    return finish(1);
                }
            }
        } else if (edgeFaces % 100 == 0) {
            progress->updateProgress(20 + 10 * static_cast<int>(std::ceil(7.0 * edgeFaces / total)));
            if (progress->checkStopRequest()) {
                trace.info(L"-------------------- canceled --------------------");
                return finish(1);
            }
        }
        m_mesh->getVerticesOfFace(f, vids, false);
        trace.line(2, L">>debug MeshSubdivision2ByCNP >> target face fid : %d", f);
        if (vids.size() >= 3)
            trace.line(2, L">>debug MeshSubdivision2ByCNP >> vlist : %d, %d, %d", vids[0], vids[1], vids[2]);
        subdivvtxcoord.clear();
        subdivuvwcoord.clear();
        int vtxindexsortA[3] = {0, 1, 2};
        records.clear();
        if (uniformflag == -2)
            for (const EdgeCrossPointS& s : selectinfo)
                if (s.faceId == f && s.positionStatus == 0) records.push_back(s);
        if (!records.empty()) {
            ColorEdgeSubdivisionOfOneCNP(f, viewvct, records, numsubdivfaces, subdivvtxcoord, subdivuvwcoord,
                                         vtxindexsortA);
            ++edgeFaces;
        } else {
            const int r =
                ColorAdaptiveSubdivisionSelfOfOneCNP(f, numsubdivfaces, subdivvtxcoord, subdivuvwcoord, vtxindexsortA);
            if (uniformflag == -1 && r == 2) {
                ColorUniformSubdivisionOfOneCNP(f, numsubdivfaces, subdivvtxcoord, subdivuvwcoord);
                vtxindexsortA[0] = 0;
                vtxindexsortA[1] = 1;
                vtxindexsortA[2] = 2;
            }
        }
        // A face that got no children keeps its place instead of leaving a hole.
        if (numsubdivfaces <= 0) {
            childless.push_back(f);
            continue;
        }
        createChildren(omesh, f, colorflag, numsubdivfaces, subdivvtxcoord, subdivuvwcoord, true, vtxindexsortA,
                       facevidmap);
    }
    if (uniformflag == -2 && edgeFaces == 0) return finish(-9);
    for (int f : areaFaces) {
        if (std::find(childless.begin(), childless.end(), f) != childless.end()) continue;
        trace.line(2, L">>debug ---------- deleteFace fid : %d", f);
        omesh->deleteFace(f, false, nullptr, false);
    }
    trace.info(L"MeshSubdivision2ByCNP: omesh_numfaces = %d", omesh->getNumberOfFaces());
    return finish(0);
}

} // namespace Facetta
