#include "RepairFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <utility>

namespace repairfixture {

void append(Mesh& a, const Mesh& b)
{
    const int offset = static_cast<int>(a.points.size());
    a.points.insert(a.points.end(), b.points.begin(), b.points.end());
    for (const auto& t : b.triangles)
        a.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
}

Mesh box(const std::array<double, 3>& lo, const std::array<double, 3>& hi)
{
    Mesh m;
    for (int i = 0; i < 8; ++i) {
        const bool x = i == 1 || i == 2 || i == 5 || i == 6;
        const bool y = i == 2 || i == 3 || i == 6 || i == 7;
        const bool z = i >= 4;
        m.points.push_back({x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]});
    }
    m.triangles = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                   {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    return m;
}

Mesh sphereWithHoles(const std::array<double, 3>& centre, double radius, int rings, int segments, int holes,
                     int holeSize, int* cut)
{
    Mesh m;
    const int rows = rings - 1; // vertex rings between the poles
    const auto point = [&](double theta, double phi) {
        return std::array<double, 3>{centre[0] + radius * std::sin(theta) * std::cos(phi),
                                     centre[1] + radius * std::sin(theta) * std::sin(phi),
                                     centre[2] + radius * std::cos(theta)};
    };
    m.points.push_back(point(0.0, 0.0));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < segments; ++j)
            m.points.push_back(point(std::numbers::pi * (i + 1) / rings, 2.0 * std::numbers::pi * j / segments));
    m.points.push_back(point(std::numbers::pi, 0.0));
    const int north = 0;
    const int south = static_cast<int>(m.points.size()) - 1;
    const auto at = [segments](int i, int j) { return 1 + i * segments + (j % segments); };

    // Candidate hole corners: bands 1 .. rows-3 (off the caps), one free
    // cell between holes in both directions, none across the seam.
    const int k = holeSize < 1 ? 1 : holeSize;
    std::vector<std::pair<int, int>> candidates;
    for (int b = 1; b + k <= rows - 2; b += k + 1)
        for (int s = 0; s + k <= segments - 1; s += k + 1)
            candidates.emplace_back(b, s);
    std::set<std::pair<int, int>> removed;
    const int count = holes < 0 ? 0 : std::min<int>(holes, static_cast<int>(candidates.size()));
    for (int h = 0; h < count; ++h) {
        const auto [b, s] = candidates[static_cast<std::size_t>(
            (static_cast<long long>(h) * static_cast<long long>(candidates.size())) / count)];
        for (int db = 0; db < k; ++db)
            for (int ds = 0; ds < k; ++ds)
                removed.insert({b + db, s + ds});
    }
    if (cut != nullptr)
        *cut = count;

    for (int j = 0; j < segments; ++j)
        m.triangles.push_back({north, at(0, j), at(0, j + 1)});
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            if (removed.count({i, j}) != 0)
                continue;
            m.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    for (int j = 0; j < segments; ++j)
        m.triangles.push_back({at(rows - 1, j), south, at(rows - 1, j + 1)});
    return m;
}

Mesh plateWithHoles(int nx, int ny, const std::vector<std::array<int, 2>>& missingCells)
{
    Mesh m;
    for (int y = 0; y <= ny; ++y)
        for (int x = 0; x <= nx; ++x)
            m.points.push_back({static_cast<double>(x), static_cast<double>(y), 0.0});
    const auto at = [nx](int x, int y) { return y * (nx + 1) + x; };
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            if (std::find(missingCells.begin(), missingCells.end(), std::array<int, 2>{x, y}) != missingCells.end())
                continue;
            m.triangles.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
            m.triangles.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    return m;
}

Mesh brokenModel(BrokenModelFacts* facts)
{
    const BrokenModelFacts f;
    Mesh m = sphereWithHoles(f.sphereCentre, f.sphereRadius, 16, 24, f.holes, 2);
    // Two boxes on the vertical edge x = 1, y = 1.
    append(m, box({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}));
    append(m, box({1.0, 1.0, 0.0}, {2.0, 2.0, 1.0}));
    append(m, box(f.pushedLo, f.pushedHi));
    append(m, box(f.pusherLo, f.pusherHi));
    Mesh tiny;
    const double s = f.tinySize;
    const auto& o = f.tinyAt;
    tiny.points = {{o[0], o[1], o[2]}, {o[0] + s, o[1], o[2]}, {o[0], o[1] + s, o[2]}, {o[0], o[1], o[2] + s}};
    tiny.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    append(m, tiny);
    if (facts != nullptr)
        *facts = f;
    return m;
}

namespace {

std::array<double, 3> normalOf(const Mesh& mesh, const std::array<int, 3>& t)
{
    const auto& a = mesh.points[static_cast<std::size_t>(t[0])];
    const auto& b = mesh.points[static_cast<std::size_t>(t[1])];
    const auto& c = mesh.points[static_cast<std::size_t>(t[2])];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0.0)
        for (double& x : n)
            x /= l;
    return n;
}

} // namespace

std::string asciiStl(const Mesh& mesh)
{
    std::ostringstream out;
    out.precision(17);
    out << "solid broken\n";
    for (const auto& t : mesh.triangles) {
        const auto n = normalOf(mesh, t);
        out << "facet normal " << n[0] << " " << n[1] << " " << n[2] << "\nouter loop\n";
        for (const int i : t) {
            const auto& p = mesh.points[static_cast<std::size_t>(i)];
            out << "vertex " << p[0] << " " << p[1] << " " << p[2] << "\n";
        }
        out << "endloop\nendfacet\n";
    }
    out << "endsolid broken\n";
    return out.str();
}

std::string binaryStl(const Mesh& mesh)
{
    std::string out(80, '\0');
    const auto put = [&out](const void* data, std::size_t size) {
        out.append(static_cast<const char*>(data), size);
    };
    const std::uint32_t count = static_cast<std::uint32_t>(mesh.triangles.size());
    put(&count, 4);
    for (const auto& t : mesh.triangles) {
        const auto n = normalOf(mesh, t);
        float values[12];
        for (int i = 0; i < 3; ++i)
            values[i] = static_cast<float>(n[static_cast<std::size_t>(i)]);
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i)
                values[3 + v * 3 + i] = static_cast<float>(
                    mesh.points[static_cast<std::size_t>(t[static_cast<std::size_t>(v)])][static_cast<std::size_t>(i)]);
        put(values, sizeof values);
        const std::uint16_t attribute = 0;
        put(&attribute, 2);
    }
    return out;
}

bool writeStl(const std::filesystem::path& path, const Mesh& mesh, bool binary)
{
    std::ofstream file(path, std::ios::binary);
    if (!file)
        return false;
    file << (binary ? binaryStl(mesh) : asciiStl(mesh));
    return static_cast<bool>(file);
}

double area(const Mesh& mesh)
{
    double total = 0.0;
    for (const auto& t : mesh.triangles) {
        const auto& a = mesh.points[static_cast<std::size_t>(t[0])];
        const auto& b = mesh.points[static_cast<std::size_t>(t[1])];
        const auto& c = mesh.points[static_cast<std::size_t>(t[2])];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        total += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return total;
}

std::vector<std::vector<int>> boundaryLoops(const Mesh& mesh)
{
    std::map<std::pair<int, int>, int> uses;
    for (const auto& t : mesh.triangles)
        for (int e = 0; e < 3; ++e) {
            const int a = t[static_cast<std::size_t>(e)];
            const int b = t[static_cast<std::size_t>((e + 1) % 3)];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    // Directed boundary edges, following the triangles' winding backwards so
    // that a loop runs around its hole.
    std::multimap<int, int> next;
    for (const auto& t : mesh.triangles)
        for (int e = 0; e < 3; ++e) {
            const int a = t[static_cast<std::size_t>(e)];
            const int b = t[static_cast<std::size_t>((e + 1) % 3)];
            if (uses[{std::min(a, b), std::max(a, b)}] == 1)
                next.emplace(b, a);
        }
    std::vector<std::vector<int>> loops;
    while (!next.empty()) {
        auto it = next.begin();
        const int start = it->first;
        std::vector<int> loop{start};
        int current = it->second;
        next.erase(it);
        while (current != start) {
            loop.push_back(current);
            auto found = next.find(current);
            if (found == next.end())
                break; // open chain: not a closed loop
            current = found->second;
            next.erase(found);
        }
        loops.push_back(loop);
    }
    return loops;
}

} // namespace repairfixture
