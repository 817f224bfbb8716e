#include "operators/TplSegmentData.h"

#include <algorithm>

namespace Arbex {

int updateSegmentData(SegmentTriangleSetS& set, SegmentDataS& table, bool incremental) {
    const std::size_t count = set.active.size();
    if (set.vertices.size() != 3 * count) return -3;
    const std::size_t segments = table.vertices.size();
    if (table.active.size() != segments || table.flags.size() != segments || table.triangles.size() != segments ||
        table.spare.size() != segments)
        return -3;

    if (incremental) {
        for (std::size_t s = 0; s < segments; ++s) {
            if (!table.active[s]) continue;
            auto& users = table.triangles[s];
            users.erase(std::remove_if(users.begin(), users.end(),
                                       [&](std::size_t t) { return t >= count || !set.active[t]; }),
                        users.end());
            if (users.empty()) table.active[s] = false;
            else if (users.size() == 1) table.flags[s] |= 1;
        }
        return 0;
    }

    table.active.assign(segments, false);
    for (auto& users : table.triangles) users.clear();
    set.sideSegments.resize(3 * count, -1);
    for (std::size_t t = 0; t < count; ++t) {
        if (!set.active[t]) continue;
        for (std::size_t j = 0; j < 3; ++j) {
            const std::int32_t c = set.vertices[3 * t + j], d = set.vertices[3 * t + (j + 1) % 3];
            const auto key = std::make_pair(std::min(c, d), std::max(c, d));
            auto [it, fresh] = table.lookup.emplace(key, static_cast<std::int32_t>(table.vertices.size()));
            const auto s = static_cast<std::size_t>(it->second);
            if (fresh) {
                table.active.push_back(true);
                table.vertices.emplace_back(c, d);
                table.flags.push_back(0);
                table.triangles.emplace_back();
                table.spare.push_back(-1);
            } else {
                table.active[s] = true;
            }
            table.triangles[s].push_back(t);
            set.sideSegments[3 * t + j] = it->second;
        }
    }
    for (std::size_t s = 0; s < table.triangles.size(); ++s)
        if (table.triangles[s].size() == 1) table.flags[s] |= 1;
    return 0;
}

} // namespace Arbex
