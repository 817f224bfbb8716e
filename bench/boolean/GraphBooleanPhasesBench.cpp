// The graph boolean operator on two spheres of about 1 M triangles each
// (radius 100, the second shifted by 60 along a skew direction so that they
// cross along one circle, tolerance 0.01):
//   prepare   face normals, the two face trees, their dual traversal and the
//             intersection records ("records" counter);
//   chain     prepare with the records chained into polylines ("chains");
//   execute   a whole run after a prepare: segment tables, imprint, face
//             division, regions and assembly in output mode 0 (difference).
// With --with_10m the rows run on 10 M triangles per sphere as well.

#include "BenchMain.h"
#include "BenchMeshes.h"

#include <facetta/PolyBooleanOperatorI.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

struct Pair {
    std::unique_ptr<Facetta::PolyHedronI> a, b;
};

Pair makePair(std::size_t triangles) {
    bench::SyntheticMesh first = bench::makeSphere(triangles, 100.0);
    bench::SyntheticMesh second = bench::makeSphere(triangles, 80.0);
    for (auto& p : second.points) {
        p[0] += 60.0;
        p[1] += 7.3;
        p[2] += 3.1;
    }
    return {bench::makePolyHedron(first), bench::makePolyHedron(second)};
}

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void addRows(std::size_t triangles, const std::string& tag) {
    bench::addRow("prepare/ours" + tag, [triangles](benchmark::State& st) {
        const Pair pair = makePair(triangles);
        for (auto _ : st) {
            auto op = Facetta::PolyBooleanOperatorI::create();
            op->setFirstPolyHedron(pair.a.get());
            op->setSecondPolyHedron(pair.b.get());
            const auto start = std::chrono::steady_clock::now();
            const int status = op->prepare(nullptr);
            st.SetIterationTime(seconds(start));
            st.counters["status"] = status;
        }
    });
    bench::addRow("chain/ours" + tag, [triangles](benchmark::State& st) {
        const Pair pair = makePair(triangles);
        for (auto _ : st) {
            auto op = Facetta::PolyBooleanOperatorI::create();
            op->setFirstPolyHedron(pair.a.get());
            op->setSecondPolyHedron(pair.b.get());
            std::vector<std::vector<Numerix::PointT<double, 3>>> lines;
            const auto start = std::chrono::steady_clock::now();
            const int status = op->prepare(&lines);
            st.SetIterationTime(seconds(start));
            st.counters["status"] = status;
            st.counters["chains"] = static_cast<double>(lines.size());
            std::size_t points = 0;
            for (const auto& l : lines) points += l.size();
            st.counters["records"] = static_cast<double>(points - lines.size());
        }
    });
    bench::addRow("execute/ours" + tag, [triangles](benchmark::State& st) {
        const Pair pair = makePair(triangles);
        for (auto _ : st) {
            auto op = Facetta::PolyBooleanOperatorI::create();
            op->setFirstPolyHedron(pair.a.get());
            op->setSecondPolyHedron(pair.b.get());
            op->prepare(nullptr);
            const auto start = std::chrono::steady_clock::now();
            auto result = op->execute(nullptr);
            st.SetIterationTime(seconds(start));
            st.counters["status"] = result->getStatus();
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool with10m) {
        addRows(1000000, "/1m");
        if (with10m) addRows(10000000, "/10m");
    });
}
