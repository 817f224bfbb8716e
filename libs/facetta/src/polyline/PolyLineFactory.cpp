#include <facetta/PolyLineFactory.h>

#include "polyline/PolyLine.h"
#include "polyline/PolyLoop.h"

namespace Facetta {

PolyLineI* PolyLineFactory::createPointCloudReferencePolyLine(const double* tolerance, PointCloudI* cloud,
                                                              const std::vector<std::int32_t>& ids) {
    try {
        return new PolyLine(tolerance, cloud, ids);
    } catch (...) {
        return nullptr;
    }
}

PolyLoopI* PolyLineFactory::createPolyLoop(PolyHedronI* mesh, int count, const std::int32_t* ids) {
    try {
        return new PolyLoop(mesh, count, ids);
    } catch (...) {
        return nullptr;
    }
}

PolyLoopI* PolyLineFactory::createPolyLoop(PolyHedronI* mesh, const std::vector<std::int32_t>& ids) {
    try {
        return new PolyLoop(mesh, ids);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
