// Face sets as index-based wire frames (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <unordered_map>

namespace Facetta {

int PolyHedronOperator::convertFaceToFrame(std::vector<PolygonFrameS>& frames, std::vector<PolyEdgeS>& edges,
                                           const SubPolyS& subPoly) {
    TraceScope trace("Facetta::PolyHedronOperator::convertFaceToFrame");
    const PolyHedronI* mesh = subPoly.mMasterSP;
    if (!mesh) {
        trace.failure(L"argument error: i_stSubPgn.mMasterSP was nullptr");
        return -1;
    }
    frames.assign(subPoly.mFaceIds.size(), PolygonFrameS());
    edges.clear();

    std::unordered_map<PolyEdgeS, std::int32_t, PolyEdgeHash> index(8);
    index.max_load_factor(1.0f);
    for (std::size_t i = 0; i < subPoly.mFaceIds.size(); ++i) {
        const std::int32_t f = subPoly.mFaceIds[i];
        if (!mesh->isEffectiveFace(f)) continue;
        PolygonFaceS face;
        const int status = mesh->getPolygonFace(f, face);
        if (status != 0) {
            trace.failure(L"[line:%d] getPolygonFace() was failed. face id = %d ,niStat = %d", 74, f, status);
            return status;
        }
        const int n = face.getNumberOfVertex();
        std::vector<std::int32_t>& frame = frames[i].edgeIds;
        frame.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const PolyEdgeS key(face[k], face[(k + 1) % n]);
            const auto next = static_cast<std::int32_t>(index.size());
            frame[static_cast<std::size_t>(k)] = index.try_emplace(key, next).first->second;
        }
    }
    edges.resize(index.size());
    for (const auto& [key, at] : index) edges[static_cast<std::size_t>(at)] = key;
    return 0;
}

} // namespace Facetta
