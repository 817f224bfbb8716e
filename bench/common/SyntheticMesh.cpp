#include "SyntheticMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <utility>

namespace bench {
namespace {

int sideForTriangles(std::size_t triangleCount) {
    const double side = std::sqrt(static_cast<double>(triangleCount) / 2.0);
    return std::max(1, static_cast<int>(std::lround(side)));
}

void appendGridFaces(SyntheticMesh& mesh, std::int32_t base, int nx, int ny) {
    const std::int32_t row = nx + 1;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const std::int32_t a = base + j * row + i;
            const std::int32_t b = a + 1;
            const std::int32_t c = a + row;
            const std::int32_t d = c + 1;
            mesh.triangles.push_back({a, b, d});
            mesh.triangles.push_back({a, d, c});
        }
    }
}

// Latitude/longitude sphere with `rings` bands and `segments` around.
void appendSphere(SyntheticMesh& mesh, int rings, int segments, double radius,
                  const std::array<double, 3>& centre) {
    const auto base = static_cast<std::int32_t>(mesh.points.size());
    mesh.points.push_back({centre[0], centre[1], centre[2] + radius});
    for (int r = 1; r < rings; ++r) {
        const double theta = std::numbers::pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * std::numbers::pi * s / segments;
            mesh.points.push_back({centre[0] + radius * std::sin(theta) * std::cos(phi),
                                   centre[1] + radius * std::sin(theta) * std::sin(phi),
                                   centre[2] + radius * std::cos(theta)});
        }
    }
    mesh.points.push_back({centre[0], centre[1], centre[2] - radius});
    const std::int32_t south = static_cast<std::int32_t>(mesh.points.size()) - 1;
    auto ringVertex = [&](int r, int s) { return base + 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) mesh.triangles.push_back({base, ringVertex(1, s), ringVertex(1, s + 1)});
    for (int r = 1; r < rings - 1; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::int32_t a = ringVertex(r, s), b = ringVertex(r, s + 1);
            const std::int32_t c = ringVertex(r + 1, s), d = ringVertex(r + 1, s + 1);
            mesh.triangles.push_back({a, c, d});
            mesh.triangles.push_back({a, d, b});
        }
    }
    for (int s = 0; s < segments; ++s)
        mesh.triangles.push_back({south, ringVertex(rings - 1, s + 1), ringVertex(rings - 1, s)});
}

void sphereResolution(std::size_t triangleCount, int& rings, int& segments) {
    // 2 * segments * (rings - 1) triangles with segments = 2 * rings.
    rings = std::max(3, static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangleCount) / 4.0))));
    segments = 2 * rings;
}

}  // namespace

SyntheticMesh makeGrid(int nx, int ny) {
    SyntheticMesh mesh;
    mesh.points.reserve(static_cast<std::size_t>(nx + 1) * (ny + 1));
    mesh.triangles.reserve(static_cast<std::size_t>(2) * nx * ny);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) mesh.points.push_back({double(i), double(j), 0.0});
    appendGridFaces(mesh, 0, nx, ny);
    return mesh;
}

SyntheticMesh makeGridWithFaces(std::size_t triangleCount) {
    const int side = sideForTriangles(triangleCount);
    return makeGrid(side, side);
}

SyntheticMesh makeSphere(std::size_t triangleCount, double radius) {
    int rings = 0, segments = 0;
    sphereResolution(triangleCount, rings, segments);
    SyntheticMesh mesh;
    mesh.points.reserve(static_cast<std::size_t>(rings - 1) * segments + 2);
    mesh.triangles.reserve(static_cast<std::size_t>(2) * segments * (rings - 1));
    appendSphere(mesh, rings, segments, radius, {0.0, 0.0, 0.0});
    return mesh;
}

SyntheticMesh makeNoisyHeightField(std::size_t triangleCount, double amplitude, std::uint64_t seed) {
    const int side = sideForTriangles(triangleCount);
    SyntheticMesh mesh = makeGrid(side, side);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> noise(-amplitude, amplitude);
    const double scale = 1.0 / side;
    for (auto& p : mesh.points) {
        p[0] *= scale;
        p[1] *= scale;
        p[2] = 0.1 * std::sin(6.0 * p[0]) * std::cos(4.0 * p[1]) + noise(rng);
    }
    return mesh;
}

SyntheticMesh makeRandomSoup(std::size_t triangleCount, std::uint64_t seed) {
    SyntheticMesh mesh;
    mesh.points.reserve(3 * triangleCount);
    mesh.triangles.reserve(triangleCount);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> offset(-0.01, 0.01);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const std::array<double, 3> c{unit(rng), unit(rng), unit(rng)};
        const auto base = static_cast<std::int32_t>(mesh.points.size());
        for (int k = 0; k < 3; ++k) mesh.points.push_back({c[0] + offset(rng), c[1] + offset(rng), c[2] + offset(rng)});
        mesh.triangles.push_back({base, base + 1, base + 2});
    }
    return mesh;
}

SyntheticMesh makeClustered(std::size_t triangleCount, int clusters, std::uint64_t seed) {
    clusters = std::max(1, clusters);
    // Each cluster holds many tiny spheres around one centre.
    const int spheresPerCluster = 64;
    const std::size_t perSphere = std::max<std::size_t>(16, triangleCount / (static_cast<std::size_t>(clusters) * spheresPerCluster));
    int rings = 0, segments = 0;
    sphereResolution(perSphere, rings, segments);
    SyntheticMesh mesh;
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> spread(0.0, 0.05);
    for (int c = 0; c < clusters; ++c) {
        const std::array<double, 3> centre{100.0 * c, 37.0 * (c % 3), -55.0 * (c % 2)};
        for (int s = 0; s < spheresPerCluster; ++s) {
            appendSphere(mesh, rings, segments, 0.01,
                         {centre[0] + spread(rng), centre[1] + spread(rng), centre[2] + spread(rng)});
        }
    }
    return mesh;
}

SyntheticMesh extractTriangles(const SyntheticMesh& mesh, std::size_t first, std::size_t last) {
    last = std::min(last, mesh.triangles.size());
    first = std::min(first, last);
    SyntheticMesh part;
    std::vector<std::int32_t> newId(mesh.points.size(), -1);
    part.triangles.reserve(last - first);
    for (std::size_t t = first; t < last; ++t) {
        std::array<std::int32_t, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            std::int32_t& id = newId[static_cast<std::size_t>(mesh.triangles[t][k])];
            if (id < 0) {
                id = static_cast<std::int32_t>(part.points.size());
                part.points.push_back(mesh.points[static_cast<std::size_t>(mesh.triangles[t][k])]);
            }
            tri[k] = id;
        }
        part.triangles.push_back(tri);
    }
    return part;
}

bool writeBinaryStl(const SyntheticMesh& mesh, const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    char header[80] = {};
    std::memcpy(header, "synthetic benchmark mesh", 24);
    const auto count = static_cast<std::uint32_t>(mesh.triangles.size());
    bool ok = std::fwrite(header, 1, 80, file.get()) == 80 && std::fwrite(&count, 4, 1, file.get()) == 1;
    std::vector<char> buffer;
    buffer.reserve(50 * 4096);
    auto flush = [&] {
        ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), file.get()) == buffer.size();
        buffer.clear();
    };
    for (const auto& t : mesh.triangles) {
        const auto& a = mesh.points[t[0]];
        const auto& b = mesh.points[t[1]];
        const auto& c = mesh.points[t[2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        float record[12];
        for (int k = 0; k < 3; ++k) {
            record[k] = len > 0 ? static_cast<float>(n[k] / len) : 0.0f;
            record[3 + k] = static_cast<float>(a[k]);
            record[6 + k] = static_cast<float>(b[k]);
            record[9 + k] = static_cast<float>(c[k]);
        }
        const char* bytes = reinterpret_cast<const char*>(record);
        buffer.insert(buffer.end(), bytes, bytes + sizeof(record));
        buffer.push_back(0);
        buffer.push_back(0);
        if (buffer.size() >= 50 * 4000) flush();
    }
    flush();
    return ok && std::fflush(file.get()) == 0;
}

SyntheticMesh makeIcosphere(int level) {
    const auto unit = [](const std::array<double, 3>& p) {
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return std::array<double, 3>{p[0] / l, p[1] / l, p[2] / l};
    };
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    SyntheticMesh s;
    s.points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : s.points) p = unit(p);
    s.triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                   {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> mid;
        auto middle = [&](std::int32_t a, std::int32_t b) {
            const auto key = std::minmax(a, b);
            const auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            const auto& p = s.points[static_cast<std::size_t>(a)];
            const auto& q = s.points[static_cast<std::size_t>(b)];
            s.points.push_back(unit({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
            return mid[key] = static_cast<std::int32_t>(s.points.size()) - 1;
        };
        std::vector<std::array<std::int32_t, 3>> next;
        next.reserve(s.triangles.size() * 4);
        for (const auto& f : s.triangles) {
            const std::int32_t a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[2], f[0]);
            next.push_back({f[0], a, c});
            next.push_back({f[1], b, a});
            next.push_back({f[2], c, b});
            next.push_back({a, b, c});
        }
        s.triangles = std::move(next);
    }
    return s;
}

}  // namespace bench
