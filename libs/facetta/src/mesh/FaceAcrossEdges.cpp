#include "mesh/FaceAcrossEdges.h"

#include "mesh/WorkerThreads.h"

#include <facetta/PolyHedron.h>

namespace Facetta {

FaceAcrossEdges::FaceAcrossEdges(const PolyHedron& mesh) {
    const std::vector<PolygonFaceS>& table = mesh.faceTable();
    const std::size_t slots = table.size();
    m_across.assign(slots * 4u, kPast);
    m_plain.assign(slots, 0);
    const FifoIdSet& deleted = mesh.deletedFaces();
    const bool anyDeleted = !deleted.empty();
    const PolygonFaceS* records = table.data();
    std::int32_t* out = m_across.data();
    unsigned char* plain = m_plain.data();
    const auto count = static_cast<std::int64_t>(slots);
    const FaceIdList* lists = mesh.vertexFaceLists().data();
    const auto listed = static_cast<std::int32_t>(mesh.vertexFaceLists().size());
    constexpr std::int64_t kAhead = 8;
#pragma omp parallel for schedule(static) num_threads(openMpThreads())
    for (std::int64_t f = 0; f < count; ++f) {
        const auto id = static_cast<std::int32_t>(f);
        // The incidence lists of a face a little further on are loaded ahead.
        if (f + kAhead < count)
            for (int j = 0; j < 3; ++j) {
                const std::int32_t v = records[f + kAhead][j];
                if (v >= 0 && v < listed) __builtin_prefetch(lists + v);
            }
        if (anyDeleted && deleted.contains(id)) continue;
        const PolygonFaceS& rec = records[f];
        const int n = rec.getNumberOfVertex();
        bool several = false;
        for (int j = 0; j < n; ++j) {
            const FaceIdList& around = mesh.facesOfVertex(rec[j]);
            const FaceIdList& other = mesh.facesOfVertex(rec[(j + 1) % n]);
            std::int32_t found = kNone;
            for (std::int32_t g : around) {
                if (g == id || !other.contains(g)) continue;
                if (found != kNone) {
                    found = kSeveral;
                    break;
                }
                found = g;
            }
            out[f * 4 + j] = found;
            several = several || found == kSeveral;
        }
        plain[f] = n == 3 && !several && rec[0] != rec[1] && rec[1] != rec[2] && rec[0] != rec[2];
    }
}

} // namespace Facetta
