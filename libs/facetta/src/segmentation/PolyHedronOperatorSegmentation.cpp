#include <facetta/PolyHedronOperator.h>

#include "segmentation/FittingClusterer.h"
#include "segmentation/SegmentMesh.h"
#include "segmentation/VSAPartitioner.h"

namespace Facetta {

namespace {

constexpr int kVSAIterations = 10;

int regionSize(const SegmentMeshS& mesh) { return static_cast<int>(mesh.region.size()); }

int byVSA(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, const std::vector<long>* faces,
          int proxies) {
    if (proxies <= 0) return -9;
    SegmentMeshS segmentMesh;
    if (const int status = setUpSegmentMesh(mesh, faces, segmentMesh); status != 0) return status;
    if (regionSize(segmentMesh) < proxies) return -11;
    VSAPartitioner vsa(segmentMesh);
    vsa.seed(proxies, 0.0);
    if (vsa.unreached()) return -12;
    vsa.iterate(kVSAIterations);
    groups = vsa.groups();
    return 0;
}

int byFitting(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, const std::vector<long>* faces,
              int clusters) {
    if (clusters <= 0) return -9;
    SegmentMeshS segmentMesh;
    if (const int status = setUpSegmentMesh(mesh, faces, segmentMesh); status != 0) return status;
    if (regionSize(segmentMesh) < clusters) return -11;
    FittingClusterer clusterer(segmentMesh);
    if (clusterer.mergeToCount(clusters) != 0) return -12;
    groups = clusterer.getGroups();
    return 0;
}

int hybrid(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, const std::vector<long>* faces,
           int clusters, int firstStage) {
    if (clusters <= 0) return -9;
    SegmentMeshS segmentMesh;
    if (const int status = setUpSegmentMesh(mesh, faces, segmentMesh); status != 0) return status;
    const int r = regionSize(segmentMesh);
    if (r < clusters) return -11;
    if (firstStage > 0 && (firstStage < clusters || firstStage > r)) return -9;
    if (firstStage <= 0) firstStage = hybridFirstStageCount(clusters, r);
    VSAPartitioner vsa(segmentMesh);
    vsa.seed(firstStage, 0.0);
    if (vsa.unreached()) return -12;
    vsa.iterate(kVSAIterations);
    if (firstStage == clusters) {
        groups = vsa.groups();
        return 0;
    }
    FittingClusterer clusterer(segmentMesh, vsa.faceGroups());
    if (clusterer.mergeToCount(clusters) != 0) return -12;
    groups = clusterer.getGroups();
    return 0;
}

int byThreshold(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh, const std::vector<long>* faces,
                double normalThreshold, double fittingThreshold) {
    if (!(normalThreshold >= 0.0) || !(fittingThreshold >= 0.0)) return -9;
    SegmentMeshS segmentMesh;
    if (const int status = setUpSegmentMesh(mesh, faces, segmentMesh); status != 0) return status;
    VSAPartitioner vsa(segmentMesh);
    vsa.seed(regionSize(segmentMesh), normalThreshold);
    vsa.iterate(kVSAIterations);
    if (fittingThreshold == 0.0) {
        groups = vsa.groups();
        return 0;
    }
    FittingClusterer clusterer(segmentMesh, vsa.faceGroups());
    const int status = clusterer.mergeUnderThreshold(fittingThreshold);
    groups = clusterer.getGroups();
    return status;
}

} // namespace

int PolyHedronOperator::segmentationByVSA(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                          int proxies) {
    return byVSA(groups, mesh, nullptr, proxies);
}
int PolyHedronOperator::segmentationByVSA(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                          const std::vector<long>& faces, int proxies) {
    return byVSA(groups, mesh, &faces, proxies);
}
int PolyHedronOperator::segmentationByFitting(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                              int clusters) {
    return byFitting(groups, mesh, nullptr, clusters);
}
int PolyHedronOperator::segmentationByFitting(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                              const std::vector<long>& faces, int clusters) {
    return byFitting(groups, mesh, &faces, clusters);
}
int PolyHedronOperator::segmentationHybrid(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                           int clusters, int firstStage) {
    return hybrid(groups, mesh, nullptr, clusters, firstStage);
}
int PolyHedronOperator::segmentationHybrid(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                           const std::vector<long>& faces, int clusters, int firstStage) {
    return hybrid(groups, mesh, &faces, clusters, firstStage);
}
int PolyHedronOperator::segmentationByThreshold(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                                double normalThreshold, double fittingThreshold) {
    return byThreshold(groups, mesh, nullptr, normalThreshold, fittingThreshold);
}
int PolyHedronOperator::segmentationByThreshold(std::vector<std::vector<long>>& groups, const PolyHedronI& mesh,
                                                const std::vector<long>& faces, double normalThreshold,
                                                double fittingThreshold) {
    return byThreshold(groups, mesh, &faces, normalThreshold, fittingThreshold);
}

} // namespace Facetta
