#include <facetta/PolyLineFactory.h>

#include <facetta/PolyLoopI.h>

#include "polyline/ParameterizedPolyLine.h"
#include "polyline/PolyLine.h"
#include "polyline/PolyLoop.h"

#include <algorithm>
#include <memory>

namespace Facetta {

namespace {

// Adds the loop's vertices at the positions, each with the coincidence check.
bool addLoopVertices(const PolyLoopI& loop, const std::vector<int>& positions, PolyLineI& line) {
    for (int position : positions) {
        Numerix::PointT<double, 3> p;
        if (!loop.getCoordinatesOfVertex(position, p)) return false;
        line.addPoint(p.data(), true);
    }
    return true;
}

std::vector<int> closedRing(int n) {
    std::vector<int> positions;
    for (int i = 0; i < n; ++i) positions.push_back(i);
    positions.push_back(0);
    return positions;
}

} // namespace

PolyLineI* PolyLineFactory::createPolyLine(const double* tolerance, int dimension) {
    try {
        return new PolyLine(tolerance, dimension, 0);
    } catch (...) {
        return nullptr;
    }
}

PolyLineI* PolyLineFactory::createPolyLine(const PolyLoopI& loop, const double* tolerance) {
    try {
        const int n = loop.getNumberOfVertices();
        auto line = std::make_unique<PolyLine>(tolerance, 3, n);
        if (!addLoopVertices(loop, closedRing(n), *line)) return nullptr;
        return line.release();
    } catch (...) {
        return nullptr;
    }
}

PolyLineI* PolyLineFactory::createPolyLine(const PolyLoopI& loop, std::int32_t positionA, std::int32_t positionB,
                                           bool inner, const double* tolerance) {
    try {
        const int n = loop.getNumberOfVertices();
        if (positionA < 0 || positionB < 0 || positionA > n || positionB > n) return nullptr;
        const int lo = std::min(positionA, positionB), hi = std::max(positionA, positionB);
        auto line = std::make_unique<PolyLine>(tolerance, 3, n);
        std::vector<int> positions;
        if (inner) {
            for (int i = lo; i <= hi; ++i) positions.push_back(i);
        } else {
            for (int i = hi; i < n; ++i) positions.push_back(i);
            for (int i = 0; i <= lo; ++i) positions.push_back(i);
        }
        if (!addLoopVertices(loop, positions, *line)) return nullptr;
        return line.release();
    } catch (...) {
        return nullptr;
    }
}

PolyLineI* PolyLineFactory::createPolyLine(const PolyLineI& source, bool copyAttributes) {
    try {
        return new PolyLine(source, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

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

ParameterizedPolyLineI* PolyLineFactory::createParameterizedPolyLine(const double* tolerance, int dimension) {
    try {
        return new ParameterizedPolyLine(tolerance, dimension);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyLineI* PolyLineFactory::createParameterizedPolyLine(const PolyLoopI& loop, const double* tolerance) {
    try {
        const int n = loop.getNumberOfVertices();
        auto line = std::make_unique<ParameterizedPolyLine>(tolerance, 3);
        if (!addLoopVertices(loop, closedRing(n), *line)) return nullptr;
        return line.release();
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyLineI* PolyLineFactory::createParameterizedPolyLine(const PolyLineI& source, bool copyAttributes) {
    try {
        return new ParameterizedPolyLine(source, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyLineI* PolyLineFactory::createParameterizedPolyLine(int dimension,
                                                                     std::vector<Numerix::PointT<double, 3>>& points,
                                                                     const std::vector<double>& parameters) {
    try {
        return new ParameterizedPolyLine(dimension, points, parameters);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
