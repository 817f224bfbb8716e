#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLineI;
class PolyLoopI;

// Joins loose edges into ordered vertex sequences.
class FACETTA_EXPORT PolyEdgeAligner {
public:
    // One boundary half-edge: its undirected key, its start and end vertex in
    // the face's own order, and the face. Compared by key only.
    struct edgef {
        PolyEdgeS key;
        std::int32_t from = -1;
        std::int32_t to = -1;
        std::int32_t face = -1;

        edgef() = default;
        edgef(std::int32_t fromVertex, std::int32_t toVertex, std::int32_t faceId)
            : key(fromVertex, toVertex), from(fromVertex), to(toVertex), face(faceId) {}

        friend bool operator<(const edgef& a, const edgef& b) { return a.key < b.key; }
    };

    // Candidate table: start vertex -> half-edge; the records belong to the caller.
    using CandidateTable = std::unordered_multimap<std::int32_t, const edgef*>;

    PolyEdgeAligner& operator=(const PolyEdgeAligner&) { return *this; }
    PolyEdgeAligner& operator=(PolyEdgeAligner&&) { return *this; }

    // Splits undirected edges into maximal chains of vertex ids, breaking at
    // every vertex that does not have exactly two of the (distinct) edges. A
    // closed chain repeats its first id as its last.
    static void connectEdges(const std::vector<PolyEdgeS>& edges, std::vector<std::vector<std::int32_t>>& chains);

    // Chains boundary half-edges head to tail, consuming the table: chains back
    // at their start become loops over the mesh, chains without continuation
    // open boundaries (counted, and made into polylines over the mesh's cloud
    // when a list is given). At a vertex with several continuations,
    // PriorSameFace prefers the arriving face and cuts off inner loops;
    // otherwise the smallest turn about the arriving face's normal wins.
    // Loops and polylines belong to the caller. 0, or -10 when a loop or
    // polyline could not be made (it is left out; the walk goes on).
    static int connectBoundaries(const PolyHedronI& mesh, CandidateTable& candidates, std::vector<PolyLoopI*>& loops,
                                  int* openBoundaryCount, std::vector<PolyLineI*>* openBoundaries,
                                  bool PriorSameFace);
};

} // namespace Facetta
