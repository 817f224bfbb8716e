// The engine's B-spline kernel beside Open CASCADE: the least-squares fit of
// 100 k points (a 317 x 317 noisy height grid, peer tolerance 3e-4; our segment counts are taken
// from the knots the peer chose) with both maximum deviations re-measured by
// the peer's projection, and 1 M evaluations of the fitted surface.
#include "BenchMain.h"
#include "LoftgenKernelPeers.h"

#include "kernel/Evaluate.h"
#include "kernel/Records.h"
#include "kernel/SurfaceFit.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kernelbench::HeightGrid;

HeightGrid heightGrid() {
    HeightGrid g;
    g.n = 317;
    g.step = 1.0 / 316;
    g.z.resize(static_cast<std::size_t>(g.n) * g.n);
    for (int j = 0; j < g.n; ++j) {
        for (int i = 0; i < g.n; ++i) {
            const double x = i * g.step, y = j * g.step;
            const double noise = 1e-4 * std::sin(12.9898 * i + 78.233 * j);
            g.z[static_cast<std::size_t>(j) * g.n + i] = 0.2 * std::sin(3 * x) * std::cos(2 * y) + 0.05 * x * y + noise;
        }
    }
    return g;
}

// Every 97th grid point, for the deviation re-measure outside the timing.
std::vector<double> probePoints(const HeightGrid& g) {
    std::vector<double> p;
    for (std::size_t k = 0; k < g.z.size(); k += 97) {
        const int i = static_cast<int>(k % g.n), j = static_cast<int>(k / g.n);
        p.insert(p.end(), {g.x0 + i * g.step, g.y0 + j * g.step, g.z[k]});
    }
    return p;
}

struct Shared {
    HeightGrid grid = heightGrid();
    kernelbench::PeerFit peer = kernelbench::fitPeer(grid, 3e-4);
    Bsf ours;
    bool fitted = false;
    ~Shared() { cagdFreBsf(&ours); }
};

std::shared_ptr<Shared> shared() {
    static std::shared_ptr<Shared> s = std::make_shared<Shared>();
    return s;
}

int fitOurs(Shared& sh, double* seconds) {
    const HeightGrid& g = sh.grid;
    const std::size_t n = g.z.size();
    std::vector<double> w(n, 1.0), pts(3 * n), uv(2 * n), err(n), used(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = g.x0 + static_cast<double>(k % g.n) * g.step, y = g.y0 + static_cast<double>(k / g.n) * g.step;
        pts[3 * k] = uv[2 * k] = x;
        pts[3 * k + 1] = uv[2 * k + 1] = y;
        pts[3 * k + 2] = g.z[k];
    }
    const std::vector<double>& bu = sh.peer.uknots;
    const std::vector<double>& bv = sh.peer.vknots;
    cagdFreBsf(&sh.ours);
    const double t0 = bench::processSeconds();
    const int st = cagdLsqBsfWdir(static_cast<int>(n), w.data(), pts.data(), uv.data(), 3, 2, static_cast<int>(bu.size()),
                                  bu.data(), 1e-9, 3, 2, static_cast<int>(bv.size()), bv.data(), 1e-9, &sh.ours,
                                  err.data(), used.data());
    *seconds = bench::processSeconds() - t0;
    sh.fitted = st == 0;
    return st;
}

std::shared_ptr<kernelbench::PeerSurface> peerTwinOfOurs(const Bsf& s) {
    std::vector<double> cp(s.cp, s.cp + 3 * static_cast<std::size_t>(s.ncpu) * s.ncpv);
    std::vector<double> ku(s.brku, s.brku + s.nsgmu + 1), kv(s.brkv, s.brkv + s.nsgmv + 1);
    std::vector<int> mu(s.mltu, s.mltu + s.nsgmu + 1), mv(s.mltv, s.mltv + s.nsgmv + 1);
    return kernelbench::makePeer(s.mu, s.mv, cp, s.ncpu, s.ncpv, ku, mu, kv, mv);
}

std::vector<double> evalParams() {
    std::vector<double> uv;
    uv.reserve(2000000);
    for (int j = 0; j < 1000; ++j) {
        for (int i = 0; i < 1000; ++i) {
            uv.push_back((i + 0.5) / 1000.0);
            uv.push_back((j + 0.5) / 1000.0);
        }
    }
    return uv;
}

void registerRows() {
    bench::addRow("fit/occt/100k", [](benchmark::State& st) {
        for (auto _ : st) {
            auto sh = shared();
            const double t0 = bench::processSeconds();
            const kernelbench::PeerFit f = kernelbench::fitPeer(sh->grid, 3e-4);
            st.SetIterationTime(bench::processSeconds() - t0);
            if (!f.surface) {
                st.SkipWithError("peer fit failed");
                break;
            }
            st.counters["segments_u"] = static_cast<double>(f.uknots.size() - 1);
            st.counters["maxdev"] = kernelbench::maxDeviation(*f.surface, probePoints(sh->grid));
        }
    });
    bench::addRow("fit/ours/100k", [](benchmark::State& st) {
        for (auto _ : st) {
            auto sh = shared();
            if (!sh->peer.surface) {
                st.SkipWithError("no peer knots to take the segment counts from");
                break;
            }
            const std::size_t L = (sh->peer.uknots.size() + 2) * (sh->peer.vknots.size() + 2);
            if (L > 3000) {
                st.SkipWithError("too many control points for the dense fit");
                break;
            }
            double seconds = 0.0;
            const int status = fitOurs(*sh, &seconds);
            st.SetIterationTime(seconds);
            if (status != 0) {
                st.SkipWithError("fit failed");
                break;
            }
            st.counters["segments_u"] = sh->ours.nsgmu;
            st.counters["maxdev"] = kernelbench::maxDeviation(*peerTwinOfOurs(sh->ours), probePoints(sh->grid));
        }
    });
    bench::addRow("eval/occt/1M", [](benchmark::State& st) {
        const std::vector<double> uv = evalParams();
        for (auto _ : st) {
            auto sh = shared();
            if (!sh->peer.surface) {
                st.SkipWithError("peer fit failed");
                break;
            }
            const double t0 = bench::processSeconds();
            const double sum = kernelbench::evaluateMany(*sh->peer.surface, uv);
            st.SetIterationTime(bench::processSeconds() - t0);
            benchmark::DoNotOptimize(sum);
        }
    });
    bench::addRow("eval/ours/1M", [](benchmark::State& st) {
        const std::vector<double> uv = evalParams();
        for (auto _ : st) {
            auto sh = shared();
            double seconds = 0.0;
            if (!sh->fitted && fitOurs(*sh, &seconds) != 0) {
                st.SkipWithError("fit failed");
                break;
            }
            double sum = 0.0;
            const double t0 = bench::processSeconds();
            for (std::size_t i = 0; i < uv.size(); i += 2) {
                double p[3];
                cagdEvalBsf(sh->ours, uv.data() + i, p);
                sum += p[0] + p[1] + p[2];
            }
            st.SetIterationTime(bench::processSeconds() - t0);
            benchmark::DoNotOptimize(sum);
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool) { registerRows(); });
}
