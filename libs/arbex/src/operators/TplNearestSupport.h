#pragma once

#include <arbex/ETplReturn.h>
#include <numerix/ResultPointI.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace Arbex::TplNearestSupport {

// The nearest answer over a list of edges, each one asked by
// query(edge, result); null entries are skipped. The best distance and point
// are left in the result and index names their edge; eTplInvalid (status 1)
// when there was no edge to ask.
template <typename Edge, typename Query>
ETplReturn nearestOfEdges(const std::vector<Edge*>& edges, Query query, std::size_t& index,
                          ::ResultPointI& result) {
    double best = std::numeric_limits<double>::max();
    double bestPoint[3] = {0.0, 0.0, 0.0};
    bool queried = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) continue;
        const ETplReturn s = query(*edges[i], result);
        if (s < 0) return s;
        queried = true;
        double distance = 0.0;
        if (!result.readDistance(distance)) return eTplOtherFailure;
        if (distance < best) {
            best = distance;
            index = i;
            if (!result.getPoint(bestPoint)) return eTplOtherFailure;
        }
    }
    if (!queried) {
        result.setStatus(1);
        return eTplInvalid;
    }
    result.clear();
    result.setDistance(best);
    result.setPoint(bestPoint);
    return eTplSuccess;
}

} // namespace Arbex::TplNearestSupport
