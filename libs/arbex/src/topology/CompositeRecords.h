#pragma once

#include <deque>
#include <vector>

#include <numerix/RangeT.h>

namespace Arbex {

// One use of a bundled edge: a face's own edge in its parameter plane, the
// direction it runs with respect to the bundle (0 forward) and the face.
struct BundleRelationS {
    int uvEdgeId;
    int direction;
    int faceId;
};
using BundleRelationList = std::vector<BundleRelationS>;

// One edge end that a bundled vertex stands for: 0 start, 1 end.
struct VertexRelationS {
    int side;
    int edgeId;
};
using VertexRelationList = std::vector<VertexRelationS>;

// One piece of a chained edge and the way the chain runs along it.
struct ChainPieceS {
    int edgeId;
    int direction;
};

// The chain of a chained edge, shared with its curve entity and geometry.
// joints has one entry more than pieces while valid; ranges holds each
// piece's parameter range as it was when the joints were built.
struct ChainDataS {
    std::deque<ChainPieceS> pieces;
    std::vector<double> joints;
    std::vector<Numerix::RangeT<double>> ranges;
    int dimension = -1;
    bool valid = false;

    // The joints match the pieces, so a located piece index is in range.
    bool consistent() const {
        return valid && !pieces.empty() && joints.size() == pieces.size() + 1 && ranges.size() == pieces.size();
    }
};

} // namespace Arbex
