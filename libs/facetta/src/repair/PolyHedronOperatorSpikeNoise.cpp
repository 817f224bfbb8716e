// Spike noise: vertices standing out of the surface around them
// (PolyHedronOperator::detectSpikeNoise, correctSpikeNoise).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include "cleaner/PolyHoleFiller.h"
#include "mesh/TraceScope.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using SpikeMap = std::multimap<double, std::int32_t, std::greater<double>>;

// Every vertex slot's coordinates; slots that cannot be read stay at the origin.
std::vector<Point3> copyCoordinates(const PolyHedronI& mesh) {
    const PointCloudI& cloud = *mesh.getPointCloudI();
    std::vector<Point3> coordinates(static_cast<std::size_t>(std::max(0, cloud.getNumberOfPointSlots())),
                                    Point3(0.0, 0.0, 0.0));
    double xyz[3];
    for (std::size_t i = 0; i < coordinates.size(); ++i)
        if (cloud.getCoordinatesOfPoint(static_cast<std::int32_t>(i), xyz, true) == 0)
            coordinates[i] = Point3(xyz[0], xyz[1], xyz[2]);
    return coordinates;
}

// Scores highest first; equal scores keep the ascending vertex order in
// which they were scored.
int scoreSpikes(const PolyHedronI& mesh, double threshold, const std::vector<Point3>& coordinates,
                SpikeMap& spikes) {
    spikes.clear();
    std::multimap<double, std::int32_t> ascending;
    const int status = PolyHedronOperator::computeSpikeScores(mesh, threshold, coordinates, ascending);
    for (const auto& [score, v] : ascending) spikes.emplace(score, v);
    return status;
}

int positionIn(const std::vector<std::int32_t>& ids, std::int32_t v) {
    const auto it = std::find(ids.begin(), ids.end(), v);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

// The closed ring of v's far vertices, walking the fan from its last face
// back to its first. 0; -9 when a face cannot be read; 1 when a face does
// not continue the ring (a face turned against its neighbours).
int ringOfFan(const PolyHedronI& mesh, std::int32_t v, const std::vector<std::int32_t>& fan,
              std::vector<std::int32_t>& ring) {
    ring.clear();
    std::vector<std::int32_t> ids;
    if (mesh.getVerticesOfFace(fan.back(), ids, true) != 0) return -9;
    const int n = static_cast<int>(ids.size());
    const int i = positionIn(ids, v);
    if (i < 0) return -9;
    for (int k = n - 1; k >= 1; --k) ring.push_back(ids[static_cast<std::size_t>((i + k) % n)]);
    for (std::size_t f = fan.size() - 1; f-- > 0;) {
        if (mesh.getVerticesOfFace(fan[f], ids, true) != 0) return -9;
        const int m = static_cast<int>(ids.size());
        const int j = positionIn(ids, ring.back());
        if (j < 0 || ids[static_cast<std::size_t>((j + 1) % m)] != v) return 1;
        for (int k = m - 1; k >= 2; --k) ring.push_back(ids[static_cast<std::size_t>((j + k) % m)]);
    }
    if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    return 0;
}

} // namespace

int PolyHedronOperator::detectSpikeNoise(const PolyHedronI& mesh, double threshold, SpikeMap& spikes) {
    TraceScope trace("Facetta::PolyHedronOperator::detectSpikeNoise", TraceScope::EnterExit);
    trace.enter(L"iThrsld= %g", threshold);
    const int status = scoreSpikes(mesh, threshold, copyCoordinates(mesh), spikes);
    trace.exit(L"status= %d", status);
    return status;
}

int PolyHedronOperator::correctSpikeNoise(PolyHedronI& mesh, double threshold,
                                          std::vector<std::int32_t>& detectedVertices,
                                          std::vector<std::int32_t>& correctedFaces,
                                          std::vector<std::int32_t>& failedVertices) {
    TraceScope trace("Facetta::PolyHedronOperator::correctSpikeNoise", TraceScope::EnterExit);
    trace.enter(L"iThrsld= %g", threshold);
    detectedVertices.clear();
    correctedFaces.clear();
    failedVertices.clear();
    PolyProgressManagerI* progress = getPolyProgressManager();

    SpikeMap spikes;
    auto finish = [&](int status) {
        trace.exit(L"status= %d", status);
        trace.info(L"     size of wNoisyVertices= %d", static_cast<int>(spikes.size()));
        trace.info(L"     size of oDtctVtxIdA= %d", static_cast<int>(detectedVertices.size()));
        trace.info(L"     size of oCrctFacA= %d", static_cast<int>(correctedFaces.size()));
        trace.info(L"     size of oFailCrctVtxA= %d", static_cast<int>(failedVertices.size()));
        return status;
    };

    std::vector<Point3> coordinates = copyCoordinates(mesh);
    progress->updateProgress(10);
    // A failed scoring leaves no entry, so nothing is detected.
    scoreSpikes(mesh, threshold, coordinates, spikes);
    progress->updateProgress(20);

    const int total = static_cast<int>(spikes.size());
    // Progress every mask + 1 spikes; never for eight or fewer.
    const int mask = total > 0 ? static_cast<int>(std::pow(2.0, std::ceil(std::log2(total * 0.0625)))) - 1 : -1;
    auto coordinateOf = [&](std::int32_t id) {
        if (id >= 0 && static_cast<std::size_t>(id) < coordinates.size())
            return coordinates[static_cast<std::size_t>(id)];
        Point3 p(0.0, 0.0, 0.0);
        mesh.getCoordinatesOfPoint(id, p);
        return p;
    };

    std::set<std::int32_t> corrected;
    std::vector<std::int32_t> faces, ring, ids, edgeFaces;
    std::vector<std::vector<std::int32_t>> fans;
    std::vector<bool> closed;
    int k = 0;
    for (const auto& entry : spikes) {
        const std::int32_t v = entry.second;
        ++k;
        if (progress->isUpdateTime()) progress->updateModel(&mesh, true);
        if (progress->checkStopRequest()) return finish(256);
        if ((k & mask) == 0) progress->updateProgress(static_cast<int>(k * 80.0 / total + 20));
        if (mesh.isIsolatedVertex(v)) continue;

        // An earlier repair nearby may have flattened v.
        Point3 normal;
        const int normalStatus = mesh.getNormalOfVertex(v, 1, normal);
        if (normalStatus == -18) continue;
        if (normalStatus < 0) return finish(-9);
        if (mesh.getAdjacentVerticesAndFacesOfVertex(v, faces, ring) != 0) return finish(-9);
        if (ring.empty()) continue;
        double sum = 0.0;
        const Point3 at = coordinateOf(v);
        for (std::int32_t q : ring) sum += (coordinateOf(q) - at).dot(normal);
        if (!(std::fabs(sum / static_cast<double>(ring.size())) > threshold)) continue;

        detectedVertices.push_back(v);
        if (mesh.getAdjacentFacesOfVertex(v, fans, nullptr, true, &closed) != 0) return finish(-9);
        if (fans.size() != 1) {
            failedVertices.push_back(v);
            continue;
        }
        const std::vector<std::int32_t>& fan = fans.front();

        if (!closed.front()) {
            // On the boundary: back between its two boundary neighbours.
            if (mesh.getVerticesOfFace(fan.front(), ids, true) != 0) return finish(-9);
            int n = static_cast<int>(ids.size()), i = positionIn(ids, v);
            if (i < 0) return finish(-9);
            const std::int32_t after = ids[static_cast<std::size_t>((i + 1) % n)];
            if (mesh.getVerticesOfFace(fan.back(), ids, true) != 0) return finish(-9);
            n = static_cast<int>(ids.size());
            i = positionIn(ids, v);
            if (i < 0) return finish(-9);
            const std::int32_t before = ids[static_cast<std::size_t>((i + n - 1) % n)];
            const Point3 middle = (coordinateOf(after) + coordinateOf(before)) * 0.5;
            if (mesh.getPointCloudI()->setCoordinatesOfPoint(v, middle, true) != 0) return finish(-9);
            if (static_cast<std::size_t>(v) < coordinates.size()) coordinates[static_cast<std::size_t>(v)] = middle;
            corrected.insert(fan.begin(), fan.end());
            continue;
        }

        // Interior: cut v out and fill its ring.
        const int ringStatus = ringOfFan(mesh, v, fan, ring);
        if (ringStatus < 0) return finish(-9);
        if (ringStatus > 0 || ring.size() < 3) {
            failedVertices.push_back(v);
            continue;
        }
        if (mesh.getAdjacentFacesOfEdge(ring.front(), ring.back(), edgeFaces) != 0) return finish(-9);
        if (edgeFaces.size() >= 3) {
            failedVertices.push_back(v);
            continue;
        }
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            if (mesh.getAdjacentFacesOfEdge(ring[i], ring[i + 1], edgeFaces) != 0) return finish(-9);
            if (edgeFaces.size() >= 3) failedVertices.push_back(v);
        }
        // Both tools first: without them the fan must stay.
        std::unique_ptr<PolyHoleFillerI> filler(new (std::nothrow) PolyHoleFiller());
        if (!filler) return finish(-10);
        std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(&mesh, ring));
        if (!loop) return finish(-10);
        for (std::int32_t f : fan)
            if (mesh.deleteFace(f, false, nullptr, true) != 0) return finish(-9);
        filler->setLoop(loop.get(), false);
        filler->setParameters(false, false, 0.0);
        filler->setOutputType(0);
        filler->execute();
        if (filler->getStatus() < 0) return finish(-9);
        const std::vector<std::int32_t>& created = filler->getFaces();
        corrected.insert(created.begin(), created.end());
    }

    correctedFaces.assign(corrected.begin(), corrected.end());
    return finish(detectedVertices.empty() ? 1 : 0);
}

} // namespace Facetta
