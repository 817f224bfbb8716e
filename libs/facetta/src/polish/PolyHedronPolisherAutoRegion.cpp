// Region finder for polishing: grows from a picked face over faces whose
// normals stay near the seed's and whose vertices have a similar local shape,
// then widens by a few rings of smoothly joined faces.

#include "polish/PolyHedronPolisher.h"

#include <facetta/NormalTensor.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kSaliency = 100.0;
constexpr int kSmoothingIterations = 3;
constexpr int kWideningPasses = 5;
constexpr double kCos45 = 0.70710678;
constexpr double kRatioSlack = 5e-4;
constexpr double kEpsilon = 2.220446049250313e-16;

struct VertexRecord {
    std::int32_t vertex = -1;
    NormalTensor tensor;
    double accumulator[3][3] = {};
    double ratio = 0.0;
    std::vector<int> neighbours;
};

// λ2 / λ1 of the tensor: 0 on flat areas, growing with the spread of the
// face normals around the vertex.
double shapeRatio(const NormalTensor& t) {
    if (t.eigenValues.size() < 2 || !(t.eigenValues[0] > 0.0)) return 0.0;
    return t.eigenValues[1] / t.eigenValues[0];
}

bool smoothable(const NormalTensor& t) { return t.type != NormalTensor::Invalid && t.type != NormalTensor::Crease; }

// Each record takes the mean of its valid neighbours' tensors; invalid and
// crease records keep theirs.
void smoothTensors(std::vector<VertexRecord>& records) {
    const long n = static_cast<long>(records.size());
    for (int iteration = 0; iteration < kSmoothingIterations; ++iteration) {
#pragma omp parallel
        {
#pragma omp for schedule(static)
            for (long i = 0; i < n; ++i) {
                VertexRecord& r = records[static_cast<std::size_t>(i)];
                if (!smoothable(r.tensor)) continue;
                double sum[3][3] = {};
                int k = 0;
                for (int j : r.neighbours) {
                    const NormalTensor& other = records[static_cast<std::size_t>(j)].tensor;
                    if (other.type == NormalTensor::Invalid) continue;
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b) sum[a][b] += other.tensor[a][b] - r.tensor.tensor[a][b];
                    ++k;
                }
                const double divisor = std::max(static_cast<double>(k), kEpsilon);
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) r.accumulator[a][b] = sum[a][b] / divisor;
            }
#pragma omp for schedule(static)
            for (long i = 0; i < n; ++i) {
                VertexRecord& r = records[static_cast<std::size_t>(i)];
                if (!smoothable(r.tensor)) continue;
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) r.tensor.tensor[a][b] += r.accumulator[a][b];
                r.tensor.update();
                r.ratio = shapeRatio(r.tensor);
            }
        }
    }
}

} // namespace

bool PolyHedronPolisherI::autoRegion(PolyHedronI* mesh, long seedFace, std::vector<long>& faces) {
    faces.clear();
    // Without a mesh or an effective seed face there is no region to report.
    std::vector<std::int32_t> vertices;
    const auto seed = static_cast<std::int32_t>(seedFace);
    if (!mesh || !mesh->getPointCloudI() || seedFace != seed || mesh->getVerticesOfFace(seed, vertices, true) != 0 ||
        vertices.empty())
        return false;

    std::vector<std::int32_t> ids;
    mesh->getPointCloudI()->getAllIdOfPoint(ids);
    std::vector<VertexRecord> records(ids.size());
    std::unordered_map<std::int32_t, int> index;
    index.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        VertexRecord& r = records[i];
        r.vertex = ids[i];
        r.tensor = NormalTensor(mesh, ids[i], kSaliency, true);
        r.ratio = shapeRatio(r.tensor);
        index.emplace(ids[i], static_cast<int>(i));
    }
    std::vector<std::int32_t> ring;
    for (VertexRecord& r : records) {
        if (mesh->getAdjacentVerticesOfVertex(r.vertex, ring) != 0) continue;
        for (std::int32_t v : ring) {
            const auto it = index.find(v);
            if (it != index.end()) r.neighbours.push_back(it->second);
        }
    }
    smoothTensors(records);

    auto ratioOf = [&](std::int32_t vertex) {
        const auto it = index.find(vertex);
        return it == index.end() ? 0.0 : records[static_cast<std::size_t>(it->second)].ratio;
    };
    auto normalOf = [&](std::int32_t face) {
        Point3 n(0.0, 0.0, 0.0);
        mesh->getNormalOfFace(face, n);
        return n;
    };

    std::unordered_set<std::int32_t> region{seed}, expanded, added, widened;
    std::unordered_set<std::int32_t> accepted, addedVertices;
    const Point3 seedNormal = normalOf(seed);
    double seedRatio = 0.0;
    for (std::int32_t v : vertices) {
        seedRatio += ratioOf(v);
        accepted.insert(v);
    }
    seedRatio /= static_cast<double>(vertices.size());

    std::vector<std::int32_t> adjacent;
    for (;;) {
        added.clear();
        addedVertices.clear();
        for (std::int32_t f : region) {
            if (expanded.count(f)) continue;
            if (mesh->getAdjacentFacesOfFace(f, adjacent) != 0) adjacent.clear();
            expanded.insert(f);
            for (std::int32_t g : adjacent) {
                if (region.count(g)) continue;
                if (seedNormal.dot(normalOf(g)) < kCos45) continue;
                if (mesh->getVerticesOfFace(g, vertices, true) != 0) continue;
                bool similar = true;
                for (std::int32_t v : vertices) {
                    if (accepted.count(v)) continue;
                    const double p = ratioOf(v);
                    if (std::abs(seedRatio - p) > kRatioSlack && (p < seedRatio / 3.0 || p > 3.0 * seedRatio)) {
                        similar = false;
                        break;
                    }
                }
                if (!similar) continue;
                added.insert(g);
                addedVertices.insert(vertices.begin(), vertices.end());
            }
        }
        if (added.empty()) break;
        region.insert(added.begin(), added.end());
        accepted.insert(addedVertices.begin(), addedVertices.end());
    }

    expanded.clear();
    for (int pass = 0; pass < kWideningPasses; ++pass) {
        widened.clear();
        const std::unordered_set<std::int32_t>& front = pass == 0 ? region : added;
        std::vector<std::int32_t> toExpand(front.begin(), front.end());
        for (std::int32_t f : toExpand) {
            if (expanded.count(f)) continue;
            expanded.insert(f);
            const Point3 nf = normalOf(f);
            if (mesh->getAdjacentFacesOfFace(f, adjacent) != 0) continue;
            for (std::int32_t g : adjacent) {
                if (region.count(g) || added.count(g)) continue;
                if (nf.dot(normalOf(g)) >= kCos45) widened.insert(g);
            }
        }
        added.insert(widened.begin(), widened.end());
    }
    region.insert(added.begin(), added.end());

    faces.reserve(region.size());
    for (std::int32_t f : region) faces.push_back(f);
    return true;
}

} // namespace Facetta
