#include <trivanapi/TvOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLoopI.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace TrivanApi {

namespace {

// Loops handed out by the mesh as raw pointers, released on every path.
struct LoopList {
    std::vector<Facetta::PolyLoopI*> loops;
    ~LoopList()
    {
        for (Facetta::PolyLoopI* loop : loops)
            delete loop;
    }
};

} // namespace

TvApiReturn TvOperator::deleteFaceAndFill(std::vector<std::int32_t>* newFaceIds, Facetta::PolyHedronI* mesh,
                                          const std::vector<std::int32_t>& faceIds, bool fair, bool skipLoopsInSet,
                                          const std::function<void()>& onLoop)
{
    if (newFaceIds == nullptr || mesh == nullptr)
        return -3;
    newFaceIds->clear();
    std::unordered_set<std::int32_t> border;
    if (mesh->getExteriorVertices(border) != 0)
        return -9;
    return deleteFaceAndFill(newFaceIds, mesh, faceIds, border, fair, skipLoopsInSet, onLoop);
}

TvApiReturn TvOperator::deleteFaceAndFill(std::vector<std::int32_t>* newFaceIds, Facetta::PolyHedronI* mesh,
                                          const std::vector<std::int32_t>& faceIds,
                                          const std::unordered_set<std::int32_t>& keepVertices, bool fair,
                                          bool skipLoopsInSet, const std::function<void()>& onLoop)
{
    if (newFaceIds == nullptr || mesh == nullptr)
        return -3;
    newFaceIds->clear();
    if (faceIds.empty())
        return 0;

    // The rims are read while the faces still exist.
    LoopList rims;
    if (mesh->getOutLoops(rims.loops, faceIds) != 0)
        return -9;
    for (std::int32_t f : faceIds)
        mesh->deleteFace(f, false, nullptr, true);

    std::unique_ptr<Facetta::PolyHoleFillerI> filler(Facetta::createHoleFiller());
    if (!filler)
        return -9;
    std::vector<std::int32_t> rim;
    std::vector<std::int32_t> made;
    for (Facetta::PolyLoopI* loop : rims.loops) {
        if (onLoop)
            onLoop();
        rim.clear();
        loop->getVertexIds(rim);
        if (skipLoopsInSet &&
            std::all_of(rim.begin(), rim.end(), [&](std::int32_t v) { return keepVertices.count(v) != 0; }))
            continue;
        filler->setParameters(true, fair, 1.0);
        filler->setOutputType(0);
        filler->setLoop(loop, true);
        filler->execute();
        if (filler->getStatus() < 0)
            return -9;
        filler->getFaces(made);
        newFaceIds->insert(newFaceIds->end(), made.begin(), made.end());
    }
    return 0;
}

TvApiReturn TvOperator::fairContour(std::vector<std::int32_t>* resultFaceIds, const Facetta::PolyHedronI* mesh,
                                    const std::vector<std::int32_t>& faceIds)
{
    if (resultFaceIds == nullptr || mesh == nullptr)
        return -3;
    resultFaceIds->clear();
    if (faceIds.empty())
        return 0;

    struct Entry {
        bool listed = false;
        int count = 0;     // edge neighbours in the region
        int neighbours = 0; // edge neighbours in all (listed faces)
    };
    std::unordered_map<std::int32_t, Entry> table;
    std::vector<std::int32_t> adjacent;
    for (std::int32_t f : faceIds) {
        // The neighbour query answers an empty list for a missing face.
        if (!mesh->isEffectiveFace(f) || mesh->getAdjacentFacesOfFace(f, adjacent) != 0)
            return -9;
        Entry& entry = table[f];
        entry.listed = true;
        entry.neighbours = static_cast<int>(adjacent.size());
        for (std::int32_t g : adjacent)
            ++table[g].count;
    }
    // Notches: outside faces touching the region on two or more edges count
    // as region for their own neighbours. Only faces met in the first pass
    // are visited, so the step does not depend on the table's layout.
    std::vector<std::int32_t> notches;
    for (const auto& [f, entry] : table)
        if (!entry.listed && entry.count > 1)
            notches.push_back(f);
    std::sort(notches.begin(), notches.end());
    for (std::int32_t f : notches) {
        if (mesh->getAdjacentFacesOfFace(f, adjacent) != 0)
            return -9;
        for (std::int32_t g : adjacent)
            ++table[g].count;
    }
    for (const auto& [f, entry] : table)
        if ((entry.listed && entry.count == entry.neighbours) || entry.count > 1)
            resultFaceIds->push_back(f);
    std::sort(resultFaceIds->begin(), resultFaceIds->end());
    return 0;
}

} // namespace TrivanApi
