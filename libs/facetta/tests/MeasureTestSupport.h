#pragma once
// Shared pieces of the distance and thickness measurement tests: a test mesh
// with its face tree, query points around a mesh, a forced worker count for
// the batches and progress sinks that stop a run.

#include "BVHTestMeshes.h"
#include "measure/MeasureWorkers.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>

#include <numerix/AABBT.h>
#include <numerix/ProgressManagerI.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <vector>

namespace measuretest {

using bvhtest::MeshData;
using bvhtest::Point3;

inline double diagonalOf(const MeshData& m) {
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const Point3& p : m.points) box.add(p);
    return box.getDiagonalLength();
}

// Points spread evenly over the mesh's box grown by a fifth of its diagonal.
inline std::vector<Point3> randomPoints(const MeshData& m, int count, unsigned seed) {
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const Point3& p : m.points) box.add(p);
    const double pad = 0.2 * box.getDiagonalLength();
    std::mt19937 rng(seed);
    std::vector<Point3> out;
    for (int i = 0; i < count; ++i) {
        Point3 p;
        for (int a = 0; a < 3; ++a)
            p[a] = std::uniform_real_distribution<double>(box.getMin()[a] - pad, box.getMax()[a] + pad)(rng);
        out.push_back(p);
    }
    return out;
}

// A test mesh with its face tree, built on one thread with the given leaf size.
struct MeshWithTree {
    MeshData data;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::unique_ptr<Facetta::BVHFaceI> tree;

    MeshWithTree(MeshData d, int leafSize) : data(std::move(d)), mesh(data.build()) {
        tree.reset(Facetta::BVHFactory::createBVHFace(mesh.get()));
        EXPECT_EQ(tree->create(leafSize, 2147483647, 1), 0);
    }
};

// Forces the batch worker count for the life of the guard.
class WorkerOverride {
public:
    explicit WorkerOverride(int count) : m_previous(Facetta::measure::getBatchWorkerOverride()) {
        Facetta::measure::setBatchWorkerOverride(count);
    }
    ~WorkerOverride() { Facetta::measure::setBatchWorkerOverride(m_previous); }
    WorkerOverride(const WorkerOverride&) = delete;
    WorkerOverride& operator=(const WorkerOverride&) = delete;

private:
    int m_previous;
};

// Answers the stop query true from its (after + 1)-th call on; counts the
// progress reports. Safe to call from several workers.
class StopAfter final : public ProgressManagerI {
public:
    explicit StopAfter(int after) : m_after(after) {}
    void updateProgress(int) override { ++m_reports; }
    bool checkStopRequest() override { return m_calls.fetch_add(1) >= m_after; }
    int reports() const { return m_reports.load(); }
    int calls() const { return m_calls.load(); }

private:
    const int m_after;
    std::atomic<int> m_calls{0};
    std::atomic<int> m_reports{0};
};

} // namespace measuretest
