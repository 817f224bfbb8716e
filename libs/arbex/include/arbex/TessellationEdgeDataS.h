#pragma once

#include <utility>
#include <vector>

namespace Arbex {

// Ties a tessellation to the topology it came from: the segments along every
// sampled edge with their curve parameters, the edge each segment belongs to
// and the point that stands for every vertex met.
struct TessellationEdgeDataS {
    std::vector<std::pair<int, int>> segments;              // point index, point index
    std::vector<std::pair<double, double>> segmentParameters; // curve parameters of the two points
    std::vector<int> segmentEdgeEntries;                      // index into edgeEntries per segment
    std::vector<std::pair<int, int>> edgeEntries;             // edge id, uv edge id
    std::vector<std::pair<int, int>> vertexPoints;            // point index, vertex id

    void clear() {
        segments.clear();
        segmentParameters.clear();
        segmentEdgeEntries.clear();
        edgeEntries.clear();
        vertexPoints.clear();
    }
};

} // namespace Arbex
