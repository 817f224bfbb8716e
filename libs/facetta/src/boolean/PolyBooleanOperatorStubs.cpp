// Temporary stand-ins for the face division, the region classification and
// the result assembly, so that the operator links before they arrive.

#include "boolean/PolyBooleanOperator.h"

namespace Facetta {

int PolyBooleanOperator::divideTriangles(PolyOverlayS&, std::vector<Point3>&, FaceEdgeIds&, SegmentTableS&,
                                         SegmentPointTableS&, FaceSegmentTableS&, double) {
    return 0;
}

void PolyBooleanOperator::classifyRegions(int, const PolyOverlayS&, const std::vector<Point3>&, const FaceEdgeIds&,
                                          const SegmentTableS&, const std::vector<int>&, const PolyOverlayS&,
                                          const std::vector<Point3>&, const FaceEdgeIds&, const SegmentTableS&,
                                          const std::vector<int>&, const SegmentPairs&, MeshRegionsS&,
                                          MeshRegionsS&) {}

int PolyBooleanOperator::assembleResult(int, int, PolyOverlayS&, PolyOverlayS&, const MeshRegionsS&,
                                        const MeshRegionsS&, std::vector<std::int32_t>&,
                                        std::unique_ptr<PolyHedronI>&) {
    return -9;
}

} // namespace Facetta
