#include <trivanapi/CollisionTool.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <tbb/concurrent_vector.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

namespace TrivanApi {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using IdList = std::vector<std::int32_t>;

constexpr int kLeafSize = 10;
constexpr int kDepthLimit = INT_MAX;
constexpr int kMeanSah = 1;
// Regions up to this size are tested for creases without tasks.
constexpr std::size_t kSequentialCrease = 64;

// Shells handed out as raw pointers, released on every path.
struct ShellList {
    std::vector<Facetta::PolyShellI*> shells;
    ~ShellList()
    {
        for (Facetta::PolyShellI* shell : shells)
            delete shell;
    }
};

std::unique_ptr<Facetta::BVHFaceI> buildTree(Facetta::BVHFaceI* made)
{
    std::unique_ptr<Facetta::BVHFaceI> tree(made);
    if (tree && tree->create(kLeafSize, kDepthLimit, kMeanSah) < 0)
        tree.reset();
    return tree;
}

// The list without repeats, in first-seen order; false when an id is not a
// face slot of the mesh.
bool distinctIds(const Facetta::PolyHedronI& mesh, const IdList& faceIds, IdList& out)
{
    const std::int32_t slots = mesh.getNumberOfFaceSlots();
    std::vector<char> seen(static_cast<std::size_t>(std::max(slots, 0)), 0);
    out.clear();
    out.reserve(faceIds.size());
    for (std::int32_t f : faceIds) {
        if (f < 0 || f >= slots)
            return false;
        if (seen[static_cast<std::size_t>(f)] == 0) {
            seen[static_cast<std::size_t>(f)] = 1;
            out.push_back(f);
        }
    }
    return true;
}

IdList sortedCopy(const tbb::concurrent_vector<std::int32_t>& ids)
{
    IdList out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

// Runs body(id, entry) for every listed id over a whole-mesh face tree; a
// single id runs on the calling thread.
template <typename Body>
TvApiReturn forEachFace(const Facetta::PolyHedronI& mesh, const IdList& ids, std::vector<CollisionResult>& table,
                        std::unique_ptr<Facetta::BVHFaceI>& tree, Body body)
{
    tree = buildTree(Facetta::BVHFactory::createBVHFace(const_cast<Facetta::PolyHedronI*>(&mesh)));
    if (!tree)
        return -9;
    table.assign(static_cast<std::size_t>(mesh.getNumberOfFaceSlots()), CollisionResult{});
    auto one = [&](std::size_t i) {
        const std::int32_t f = ids[i];
        body(f, table[static_cast<std::size_t>(f)]);
    };
    if (ids.size() == 1)
        one(0);
    else
        tbb::parallel_for(std::size_t(0), ids.size(), one);
    return 0;
}

// The connected pieces of a face list, each as its shell's face list; none
// when the split fails.
std::vector<IdList> connectedGroups(const Facetta::PolyHedronI& mesh, const IdList& faceIds, ShellList* keep)
{
    std::vector<IdList> groups;
    Facetta::SubPolyS sub;
    sub.mMasterSP = const_cast<Facetta::PolyHedronI*>(&mesh);
    sub.mFaceIds = faceIds;
    ShellList local;
    ShellList& shells = keep != nullptr ? *keep : local;
    if (Facetta::PolyHedronOperator::getShells(shells.shells, sub, false) != 0)
        return groups;
    for (Facetta::PolyShellI* shell : shells.shells) {
        IdList faces;
        if (shell != nullptr)
            shell->getAllFace(faces);
        groups.push_back(std::move(faces));
    }
    return groups;
}

// Whether the face sees another face of the tree along its normal within
// reach; a face whose centre or normal cannot be read sees nothing.
bool seesAnother(const Facetta::PolyHedronI& mesh, Facetta::BVHFaceI& tree, std::int32_t f, double reach)
{
    Point3 c;
    Point3 n;
    if (mesh.getGravityPointOfFace(f, c) != 0 || mesh.getNormalOfFace(f, n) != 0)
        return false;
    std::unique_ptr<Facetta::BVHIntersectTracerI> tracer(Facetta::BVHFactory::createBVHIntersectTracer());
    if (!tracer || !tracer->setLine(c, n, true))
        return false;
    std::vector<Facetta::IntersectResultS> hits;
    tracer->setResultContainer(&hits);
    tracer->setRangeEnabled(true);
    if (!tracer->setRange(0.0, reach))
        return false;
    if (tree.search(tracer.get(), nullptr) < 0)
        return false;
    return std::any_of(hits.begin(), hits.end(), [f](const Facetta::IntersectResultS& h) { return h.faceId != f; });
}

} // namespace

TvApiReturn CollisionTool::judgeCollision(CollisionResult* result, const Facetta::PolyHedronI* mesh,
                                          const std::unique_ptr<Facetta::BVHFaceI>& tree, std::int32_t faceId,
                                          double distance, double margin)
{
    if (result == nullptr)
        return -3;
    result->level = 0;
    result->faceIds.clear();
    if (!(margin >= 0.0) || !(margin <= std::fabs(distance)))
        return -1;
    if (mesh == nullptr)
        return -3;
    if (!tree)
        return -9;
    Point3 c;
    Point3 n;
    if (mesh->getGravityPointOfFace(faceId, c) != 0 || mesh->getNormalOfFace(faceId, n) != 0)
        return -9;

    // Sphere: anything within |d| - m of the probe point.
    std::unique_ptr<Facetta::BVHNearestTracerI> nearest(Facetta::BVHFactory::createBVHNearestTracer());
    if (!nearest)
        return -9;
    std::vector<Facetta::NearestResultS> near;
    nearest->setResultContainer(&near);
    nearest->setQueryPoint(Point3(c[0] + distance * n[0], c[1] + distance * n[1], c[2] + distance * n[2]));
    nearest->setMaxDistanceEnabled(true);
    nearest->setMaxDistance(std::fabs(distance) - margin);
    if (tree->search(nearest.get(), nullptr) < 0)
        return -9;
    if (near.empty())
        return 0;
    result->level = 1;
    result->faceIds.push_back(near.front().id1);

    // Segment: the sphere's diameter along the normal, without the margin at
    // either end.
    std::unique_ptr<Facetta::BVHIntersectTracerI> line(Facetta::BVHFactory::createBVHIntersectTracer());
    if (!line || !line->setLine(c, n, true))
        return -9;
    std::vector<Facetta::IntersectResultS> crossed;
    line->setResultContainer(&crossed);
    line->setRangeEnabled(true);
    const bool ranged = distance >= 0.0 ? line->setRange(margin, 2.0 * distance - margin)
                                        : line->setRange(2.0 * distance + margin, -margin);
    if (!ranged)
        return 0;
    if (tree->search(line.get(), nullptr) < 0)
        return -9;
    if (!crossed.empty())
        result->level = 2;
    return 0;
}

TvApiReturn CollisionTool::getCollisionFaces(std::vector<std::vector<std::int32_t>>* groups,
                                             const Facetta::PolyHedronI* mesh,
                                             const std::vector<std::int32_t>& faceIds, double distance,
                                             double margin, std::vector<std::int32_t>* nearFaceIds,
                                             std::vector<std::int32_t>* hitFaceIds, int rings, int smoothing)
{
    if (groups == nullptr)
        return -3;
    groups->clear();
    if (nearFaceIds != nullptr)
        nearFaceIds->clear();
    if (hitFaceIds != nullptr)
        hitFaceIds->clear();
    if (!(margin >= 0.0) || !(margin <= std::fabs(distance)) || rings < 0)
        return -1;
    if (mesh == nullptr)
        return -3;
    // The closing refuses a negative count even when there is nothing to
    // close, so the answer does not depend on the mesh.
    if (smoothing < 0)
        return -9;
    IdList ids;
    if (!distinctIds(*mesh, faceIds, ids))
        return -1;

    tbb::concurrent_vector<std::int32_t> nearList;
    tbb::concurrent_vector<std::int32_t> hitList;
    std::vector<CollisionResult> table;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    const TvApiReturn status =
        forEachFace(*mesh, ids, table, tree, [&](std::int32_t f, CollisionResult& entry) {
            judgeCollision(&entry, mesh, tree, f, distance, margin);
            if (entry.level >= 1)
                nearList.push_back(f);
            if (entry.level == 2)
                hitList.push_back(f);
        });
    if (status != 0)
        return status;
    const IdList nearIds = sortedCopy(nearList);
    const IdList seeds = sortedCopy(hitList);

    auto levelOf = [&table](std::int32_t f) {
        return f >= 0 && static_cast<std::size_t>(f) < table.size() ? table[static_cast<std::size_t>(f)].level : 0;
    };
    IdList grown;
    if (Facetta::PolyHedronOperator::dilateRegion(&grown, mesh, seeds, rings + smoothing,
                                                  [&](std::int32_t f) { return levelOf(f) >= 1; }) != 0)
        return -9;
    IdList closed;
    if (Facetta::PolyHedronOperator::erodeRegion(&closed, mesh, grown, smoothing,
                                                 [&](std::int32_t f) { return levelOf(f) != 2; }) != 0)
        return -9;
    if (!closed.empty())
        *groups = connectedGroups(*mesh, closed, nullptr);
    if (nearFaceIds != nullptr)
        *nearFaceIds = nearIds;
    if (hitFaceIds != nullptr)
        *hitFaceIds = seeds;
    return 0;
}

TvApiReturn CollisionTool::getSphereIntersectionFaces(std::vector<std::int32_t>* faceIdsOut,
                                                      const Facetta::PolyHedronI* mesh,
                                                      const std::vector<std::int32_t>& faceIds, double distance,
                                                      double margin)
{
    if (faceIdsOut == nullptr)
        return -3;
    faceIdsOut->clear();
    if (mesh == nullptr)
        return -3;
    IdList ids;
    if (!distinctIds(*mesh, faceIds, ids))
        return -1;
    tbb::concurrent_vector<std::int32_t> found;
    std::vector<CollisionResult> table;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    const TvApiReturn status = forEachFace(*mesh, ids, table, tree, [&](std::int32_t f, CollisionResult& entry) {
        judgeCollision(&entry, mesh, tree, f, distance, margin);
        if (entry.level >= 1)
            found.push_back(f);
    });
    if (status != 0)
        return status;
    *faceIdsOut = sortedCopy(found);
    return 0;
}

TvApiReturn CollisionTool::detectDangerousSpot(std::vector<std::int32_t>* faceIdsOut,
                                               const Facetta::PolyHedronI* mesh,
                                               const std::vector<std::int32_t>& faceIds, double outsideDistance,
                                               double insideDistance, double margin)
{
    if (faceIdsOut == nullptr)
        return -3;
    faceIdsOut->clear();
    if (!(outsideDistance >= 0.0) || !(insideDistance >= 0.0))
        return -1;
    if (mesh == nullptr)
        return -3;
    IdList ids;
    if (!distinctIds(*mesh, faceIds, ids))
        return -1;
    tbb::concurrent_vector<std::int32_t> found;
    std::vector<CollisionResult> table;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    const TvApiReturn status = forEachFace(*mesh, ids, table, tree, [&](std::int32_t f, CollisionResult& entry) {
        judgeCollision(&entry, mesh, tree, f, -insideDistance, margin);
        if (entry.level == 0)
            return;
        judgeCollision(&entry, mesh, tree, f, outsideDistance, margin);
        if (entry.level == 0)
            found.push_back(f);
    });
    if (status != 0)
        return status;
    *faceIdsOut = sortedCopy(found);
    return 0;
}

TvApiReturn CollisionTool::classifyRegions(std::vector<FeatureRegion>* regions, const Facetta::PolyHedronI* mesh,
                                           const std::vector<std::int32_t>& faceIds, double distance,
                                           const std::function<void(int)>& progress)
{
    if (regions == nullptr)
        return -3;
    regions->clear();
    if (mesh == nullptr)
        return -3;
    IdList ids;
    if (!distinctIds(*mesh, faceIds, ids))
        return -1;
    auto* editable = const_cast<Facetta::PolyHedronI*>(mesh);
    std::unique_ptr<Facetta::PolyShellI> listed(Facetta::PolyShellI::createPolyShell(editable, ids, false));
    if (!listed)
        return -9;
    const std::unique_ptr<Facetta::BVHFaceI> tree = buildTree(Facetta::BVHFactory::createBVHFace(*listed));
    if (!tree)
        return -9;

    ShellList shells;
    const std::vector<IdList> groups = connectedGroups(*mesh, ids, &shells);
    const int total = static_cast<int>(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (progress)
            progress(total);
        FeatureRegion region;
        if (isCreaseRegion(mesh, tree.get(), groups[i], distance)) {
            region.kind = 3;
        } else {
            // The shell keeps the loops it hands out.
            std::vector<Facetta::PolyLoopI*> loops;
            if (shells.shells[i] == nullptr || shells.shells[i]->getOutLoops(loops) != 0)
                return -9;
            region.kind = loops.size() == 1 ? 2 : 1;
        }
        region.faceIds = groups[i];
        regions->push_back(std::move(region));
    }
    return 0;
}

bool CollisionTool::isCreaseRegion(const Facetta::PolyHedronI* mesh, const Facetta::BVHFaceI* tree,
                                   const std::vector<std::int32_t>& faceIds, double distance)
{
    if (mesh == nullptr || tree == nullptr)
        return true;
    auto& searched = const_cast<Facetta::BVHFaceI&>(*tree);
    const double reach = 2.0 * distance;
    if (faceIds.size() <= kSequentialCrease) {
        for (std::int32_t f : faceIds)
            if (seesAnother(*mesh, searched, f, reach))
                return false;
        return true;
    }
    std::atomic<bool> crease{true};
    tbb::task_group_context context;
    tbb::parallel_for(
        std::size_t(0), faceIds.size(),
        [&](std::size_t i) {
            if (seesAnother(*mesh, searched, faceIds[i], reach)) {
                crease.store(false, std::memory_order_relaxed);
                context.cancel_group_execution();
            }
        },
        tbb::auto_partitioner(), context);
    return crease.load();
}

} // namespace TrivanApi
