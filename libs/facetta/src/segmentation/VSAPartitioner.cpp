#include "segmentation/VSAPartitioner.h"

#include <deque>
#include <queue>
#include <utility>

namespace Facetta {

namespace {

constexpr double kUnreached = 1e100;
// Taken off a seed's distance so that it is never the farthest face again.
constexpr double kSeedMark = 2.220446049250313e-16;

PlaneProxyS facePlane(const SegmentFaceS& face) {
    PlaneProxyS plane;
    plane.origin = face.centroid;
    plane.normal = face.normal;
    return plane;
}

} // namespace

VSAPartitioner::VSAPartitioner(const SegmentMeshS& mesh) : m_mesh(mesh) {}

double VSAPartitioner::error(int face, const PlaneProxyS& plane) const {
    const SegmentFaceS& f = m_mesh.face(face);
    if (f.area < kSegmentMinArea) return 0.0;
    double squared = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
        const double d = f.normal[k] - plane.normal[k];
        squared += d * d;
    }
    return f.area * squared;
}

void VSAPartitioner::seed(int count, double threshold) {
    m_proxies.clear();
    std::vector<double> dist(m_mesh.faces.size(), kUnreached);
    // The farthest face comes from a lazy max-heap of (distance, region
    // position); distances only fall, so an entry whose distance is no longer
    // the face's is skipped. Ties go to the first face in region order.
    std::vector<int> position(m_mesh.faces.size(), -1);
    for (std::size_t i = 0; i < m_mesh.region.size(); ++i)
        position[static_cast<std::size_t>(m_mesh.region[i])] = static_cast<int>(i);
    using Entry = std::pair<double, int>;
    auto lower = [](const Entry& a, const Entry& b) {
        return a.first < b.first || (a.first == b.first && a.second > b.second);
    };
    std::priority_queue<Entry, std::vector<Entry>, decltype(lower)> farthest(lower);
    for (std::size_t i = 0; i < m_mesh.region.size(); ++i) farthest.emplace(kUnreached, static_cast<int>(i));
    auto lowerTo = [&](int f, double value) {
        dist[static_cast<std::size_t>(f)] = value;
        farthest.emplace(value, position[static_cast<std::size_t>(f)]);
    };
    std::deque<int> flood;
    for (int i = 0; i < count && !m_mesh.region.empty(); ++i) {
        auto current = [&](const Entry& e) {
            return e.first == dist[static_cast<std::size_t>(m_mesh.region[static_cast<std::size_t>(e.second)])];
        };
        while (!farthest.empty() && !current(farthest.top())) farthest.pop();
        if (farthest.empty()) break; // only with distances that are not numbers
        const int d = m_mesh.region[static_cast<std::size_t>(farthest.top().second)];
        const double area = m_mesh.face(d).area;
        if (area > kSegmentMinArea && threshold > dist[static_cast<std::size_t>(d)] / area) break;
        VSAProxyS proxy;
        proxy.faces.push_back(d);
        proxy.plane = facePlane(m_mesh.face(d));
        m_proxies.push_back(std::move(proxy));
        const PlaneProxyS& plane = m_proxies.back().plane;
        flood.assign(1, d);
        while (!flood.empty()) {
            const int f = flood.front();
            flood.pop_front();
            const double u = error(f, plane);
            if (u < dist[static_cast<std::size_t>(f)]) {
                lowerTo(f, u);
                for (int g : m_mesh.face(f).neighbours) flood.push_back(g);
            }
        }
        lowerTo(d, dist[static_cast<std::size_t>(d)] - kSeedMark);
    }
    m_unreached = false;
    for (int f : m_mesh.region)
        if (dist[static_cast<std::size_t>(f)] == kUnreached) m_unreached = true;
}

void VSAPartitioner::pushNeighbours(int face, int proxy) {
    const PlaneProxyS& plane = m_proxies[static_cast<std::size_t>(proxy)].plane;
    for (int g : m_mesh.face(face).neighbours)
        if (!m_assigned[static_cast<std::size_t>(g)]) m_queue.push({g, proxy, error(g, plane)});
}

void VSAPartitioner::partition() {
    m_assigned.assign(m_mesh.faces.size(), 0);
    m_queue = {};
    for (std::size_t p = 0; p < m_proxies.size(); ++p) {
        VSAProxyS& proxy = m_proxies[p];
        if (proxy.faces.empty()) continue;
        int best = proxy.faces.front();
        double bestError = error(best, proxy.plane);
        for (int f : proxy.faces) {
            const double e = error(f, proxy.plane);
            if (e < bestError) {
                best = f;
                bestError = e;
            }
        }
        proxy.faces.assign(1, best);
        m_assigned[static_cast<std::size_t>(best)] = 1;
        pushNeighbours(best, static_cast<int>(p));
    }
    while (!m_queue.empty()) {
        const EntryS top = m_queue.top();
        m_queue.pop();
        if (m_assigned[static_cast<std::size_t>(top.face)]) continue;
        m_proxies[static_cast<std::size_t>(top.proxy)].faces.push_back(top.face);
        m_assigned[static_cast<std::size_t>(top.face)] = 1;
        pushNeighbours(top.face, top.proxy);
    }
}

void VSAPartitioner::refit() {
    for (VSAProxyS& proxy : m_proxies) {
        if (fitPlane(m_mesh, proxy.faces, proxy.plane)) continue;
        if (!proxy.faces.empty()) proxy.plane = facePlane(m_mesh.face(proxy.faces.front()));
    }
}

void VSAPartitioner::iterate(int count) {
    for (int i = 0; i < count; ++i) {
        partition();
        refit();
    }
}

std::vector<std::vector<long>> VSAPartitioner::groups() const {
    std::vector<std::vector<long>> out;
    out.reserve(m_proxies.size());
    for (const VSAProxyS& proxy : m_proxies) out.emplace_back(proxy.faces.begin(), proxy.faces.end());
    return out;
}

std::vector<std::vector<int>> VSAPartitioner::faceGroups() const {
    std::vector<std::vector<int>> out;
    out.reserve(m_proxies.size());
    for (const VSAProxyS& proxy : m_proxies) out.push_back(proxy.faces);
    return out;
}

} // namespace Facetta
