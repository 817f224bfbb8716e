// Division of a mesh's bounding box into a lattice of equal boxes, with the
// faces or vertices found in each (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/Lattice.h>
#include <facetta/PolyHedronI.h>

#include <limits>
#include <memory>
#include <new>

namespace Facetta {

namespace {

using Box = Numerix::AABBT<double, 3>;
using IdLists = std::vector<std::vector<std::int32_t>>;

void resetOutputs(int* counts, std::vector<Box>& boxes, IdLists* lists) {
    if (counts) counts[0] = counts[1] = counts[2] = 0;
    boxes.clear();
    if (lists) lists->clear();
}

// The lattice boxes in output order. Sizes and counts are checked before
// anything is stored, so a tiny or non-positive size cannot ask for an
// unbounded number of boxes.
int latticeBoxes(const TraceScope& trace, const PolyHedronI& mesh, const double* cellSize, const double* threshold,
                 int* counts, std::vector<Box>& boxes) {
    if (!cellSize || !threshold || !counts) {
        trace.failure(L"argument error: a null pointer was given");
        return -1;
    }
    Box bound;
    const int status = PolyHedronOperator::getBoundaryBox(mesh, bound);
    if (status != 0) {
        trace.stepFailed(L"getBoundaryBox", status);
        return status;
    }
    const Lattice lattice(bound, cellSize, *threshold);
    if (!lattice.isValid() || lattice.getNumberOfBoxes() > std::numeric_limits<std::int32_t>::max()) {
        trace.failure(L"argument error: cell size %g %g %g gives no countable lattice", cellSize[0], cellSize[1],
                      cellSize[2]);
        return -1;
    }
    const std::int32_t* n = lattice.getCounts();
    const std::int64_t total = lattice.getNumberOfBoxes();
    try {
        boxes.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        trace.failure(L"no memory for %lld boxes", static_cast<long long>(total));
        return -10;
    }
    for (int k = 0; k < 3; ++k) counts[k] = n[k];
    if (total == 0) return 0;
    for (std::int32_t i = 0; i < n[2]; ++i)
        for (std::int32_t j = 0; j < n[1]; ++j)
            for (std::int32_t k = 0; k < n[0]; ++k) boxes.push_back(lattice.getBox(k, j, i));
    return 0;
}

// One box search per lattice box with a shared tracer and container.
template <class Tree, class Build>
int collectPerBox(const TraceScope& trace, const std::vector<Box>& boxes, Build build, IdLists& lists) {
    std::unique_ptr<Tree> tree(build());
    std::unique_ptr<BVHBoxTracerI> tracer(BVHFactory::createBVHBoxTracer());
    if (!tree || !tracer) {
        trace.failure(L"the search tree or the box tracer could not be made");
        return -10;
    }
    int status = tree->create(10, 2147483647, 1);
    if (status != 0) {
        trace.stepFailed(L"create", status);
        return status;
    }
    try {
        lists.reserve(boxes.size());
    } catch (const std::bad_alloc&) {
        return -10;
    }
    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    for (const Box& box : boxes) {
        hits.clear();
        tracer->setBox(box);
        status = tree->search(tracer.get());
        if (status != 0) {
            trace.stepFailed(L"search", status);
            return status;
        }
        std::vector<std::int32_t> ids;
        ids.reserve(hits.size());
        for (const VolumeResultS& hit : hits) ids.push_back(hit.id);
        lists.push_back(std::move(ids));
    }
    return 0;
}

// Adapts the face tree's search to the point tree's form.
struct FaceTreeSearch {
    std::unique_ptr<BVHFaceI> tree;
    explicit FaceTreeSearch(BVHFaceI* t) : tree(t) {}
    int create(int leafSize, int depthLimit, int tactics) { return tree->create(leafSize, depthLimit, tactics); }
    int search(BVHBoxTracerI* tracer) { return tree->search(tracer, nullptr); }
};

} // namespace

int PolyHedronOperator::divideCubeBox(const PolyHedronI& mesh, const double* cellSize, const double* threshold,
                                      int* counts, std::vector<Box>& boxes) {
    TraceScope trace("Facetta::PolyHedronOperator::divideCubeBox");
    resetOutputs(counts, boxes, nullptr);
    const int status = latticeBoxes(trace, mesh, cellSize, threshold, counts, boxes);
    if (status != 0) resetOutputs(counts, boxes, nullptr);
    return status;
}

int PolyHedronOperator::divideCubeBoxWithFaces(const PolyHedronI& mesh, const double* cellSize,
                                               const double* threshold, int* counts, std::vector<Box>& boxes,
                                               IdLists& faceIds) {
    TraceScope trace("Facetta::PolyHedronOperator::divideCubeBoxWithFaces");
    resetOutputs(counts, boxes, &faceIds);
    int status = latticeBoxes(trace, mesh, cellSize, threshold, counts, boxes);
    if (status == 0) {
        PolyHedronI* target = const_cast<PolyHedronI*>(&mesh);
        status = collectPerBox<FaceTreeSearch>(
            trace, boxes,
            [target]() -> FaceTreeSearch* {
                std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(target));
                return tree ? new FaceTreeSearch(tree.release()) : nullptr;
            },
            faceIds);
    }
    if (status != 0) resetOutputs(counts, boxes, &faceIds);
    return status;
}

int PolyHedronOperator::divideCubeBoxWithVertices(const PolyHedronI& mesh, const double* cellSize,
                                                  const double* threshold, int* counts, std::vector<Box>& boxes,
                                                  IdLists& vertexIds) {
    TraceScope trace("Facetta::PolyHedronOperator::divideCubeBoxWithVertices");
    resetOutputs(counts, boxes, &vertexIds);
    int status = latticeBoxes(trace, mesh, cellSize, threshold, counts, boxes);
    if (status == 0) {
        PointCloudI* cloud = const_cast<PointCloudI*>(mesh.getPointCloudI());
        status = collectPerBox<BVHPointI>(
            trace, boxes, [cloud]() { return BVHFactory::createBVHPoint(cloud); }, vertexIds);
    }
    if (status != 0) resetOutputs(counts, boxes, &vertexIds);
    return status;
}

} // namespace Facetta
