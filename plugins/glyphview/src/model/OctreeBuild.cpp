#include "model/OctreeBuild.h"

#include <cstdio>

#include <facetta/PolyHedronI.h>

#include "model/FaceTriangles.h"
#include "model/ParallelLoop.h"

std::unique_ptr<OctreeNode3> buildTriangleArrayOctree(std::size_t count, const float* vertices, const float* boxMin,
                                                      const float* boxMax)
{
    auto root = std::make_unique<OctreeNode3>(0, boxMin, boxMax);
    root->splitTo(kOctreeDepth);
    for (std::size_t i = 0; i < count; ++i) {
        float tmin[3], tmax[3];
        triangleMin(vertices + 9 * i, tmin);
        triangleMax(vertices + 9 * i, tmax);
        root->insert(static_cast<std::uint32_t>(i), tmin, tmax, kOctreeDepth);
    }
    root->collapse(kOctreeCollapseThreshold);
    root->prune();
    return root;
}

bool buildGroupOctree(const Facetta::PolyHedronI& mesh, const float* box, const std::vector<std::int32_t>& faces,
                      std::unique_ptr<OctreeNode3>& root)
{
    root = std::make_unique<OctreeNode3>(0, box, box + 3);
    root->splitTo(kOctreeDepth);
    // The lists are found in parallel; the appends run one after the other
    // afterwards, in face order, so no lock is taken per face and the lists
    // come out the same on every run.
    OctreeNode3& tree = *root;
    std::vector<OctreeNode3::TriangleList*> target(faces.size(), nullptr);
    std::vector<std::uint8_t> halves(faces.size(), 0);
    parallelForStatic(faces.size(), [&](std::size_t i) {
        const std::int32_t f = faces[i];
        float tri[18];
        const int n = readFaceTriangles(mesh, f, tri, nullptr);
        if (n == 0)
            return;
        float tmin[3], tmax[3], hmin[3], hmax[3];
        triangleMin(tri, tmin);
        triangleMax(tri, tmax);
        if (n == 2) {
            triangleMin(tri + 9, hmin);
            triangleMax(tri + 9, hmax);
            for (int a = 0; a < 3; ++a) {
                tmin[a] = std::min(tmin[a], hmin[a]);
                tmax[a] = std::max(tmax[a], hmax[a]);
            }
        }
        target[i] = &tree.findList(tmin, tmax, kOctreeDepth);
        halves[i] = static_cast<std::uint8_t>(n);
    });
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (int h = 0; h < halves[i]; ++h)
            target[i]->push_back(static_cast<std::uint32_t>(faces[i]));
    root->collapse(kOctreeCollapseThreshold);
    root->prune();
    return true;
}

std::vector<std::uint8_t> faceHalvesOfList(const OctreeNode3::TriangleList& list)
{
    std::vector<std::uint8_t> halves(list.size(), 0);
    for (std::size_t k = 1; k < list.size(); ++k)
        if (list[k] == list[k - 1] && halves[k - 1] == 0)
            halves[k] = 1;
    return halves;
}

void printOctreeNodeCount(std::size_t count)
{
    std::printf("octreeNodeCount = %d\n", static_cast<int>(count));
    std::fflush(stdout);
}
