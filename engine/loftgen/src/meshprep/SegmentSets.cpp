#include "meshprep/SegmentSets.h"

#include "driver/TraceLog.h"
#include "kernel/LinearSolver.h"
#include "meshprep/MeshWalk.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

template <typename T>
T* allocZeroed(std::size_t count) {
    return static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

} // namespace

int srfitInitPolygonSet(PolygonSet* set) {
    dbgSnapStart(29373, "srfitInitPolygonSet");
    *set = PolygonSet{};
    dbgSnapEnd();
    return 0;
}

int srfitFrePolygonSet(PolygonSet* set) {
    dbgSnapStart(29373, "srfitFrePolygonSet");
    std::free(set->first);
    std::free(set->num);
    std::free(set->list);
    // cleared as well, so that a second release is harmless
    *set = PolygonSet{};
    dbgSnapEnd();
    return 0;
}

int srfitGenPolygonSet(std::int32_t count, std::int32_t n, const std::int32_t* labels, PolygonSet* set) {
    dbgSnapStart(27189, "srfitGenPolygonSet");
    *set = PolygonSet{};
    for (std::int32_t i = 0; i < count; ++i) {
        if (labels[i] < 0 || labels[i] > n) {
            dbgSnapError(27189, 2);
            dbgSnapEnd();
            return 2;
        }
    }
    set->first = allocZeroed<std::int32_t>(static_cast<std::size_t>(n) + 1);
    set->num = allocZeroed<std::int32_t>(static_cast<std::size_t>(n) + 1);
    set->list = allocZeroed<std::int32_t>(count);
    std::vector<int> scratch;
    try {
        scratch.assign(labels, labels + count);
    } catch (const std::bad_alloc&) {
        scratch.clear();
    }
    if (!set->first || !set->num || !set->list || static_cast<std::int32_t>(scratch.size()) != count) {
        srfitFrePolygonSet(set);
        dbgSnapEnd();
        return 1;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        set->list[i] = i;
    }
    mathHeapSortIntIndex(count, scratch.data(), set->list);
    for (std::int32_t i = 0; i < count; ++i) {
        ++set->num[scratch[i]];
    }
    for (std::int32_t i = count - 1; i >= 0; --i) {
        set->first[scratch[i]] = i;
    }
    dbgSnapEnd();
    return 0;
}

int srfitAlcPolyMap(std::int32_t count, PolyMap* map) {
    *map = PolyMap{};
    const std::size_t c = count > 0 ? static_cast<std::size_t>(count) : 0;
    map->flag = allocZeroed<std::uint8_t>(c);
    map->curvedness = allocZeroed<float>(c);
    map->principal = allocZeroed<float>(2 * c);
    map->ratio = allocZeroed<float>(c);
    map->direction = allocZeroed<float>(3 * c);
    if (!map->flag || !map->curvedness || !map->principal || !map->ratio || !map->direction) {
        srfitFrePolyMap(map);
        return 1;
    }
    return 0;
}

int srfitFrePolyMap(PolyMap* map) {
    std::free(map->flag);
    std::free(map->curvedness);
    std::free(map->principal);
    std::free(map->ratio);
    std::free(map->direction);
    *map = PolyMap{};
    return 0;
}

int srfitNearFragmentMap(const MeshData& mesh, std::int32_t n, const std::uint8_t* labelFlags,
                         const std::int32_t* labels, std::int32_t* dim, std::uint8_t* matrix) {
    dbgSnapStart(29104, "srfitNearFragmentMap");
    const std::int64_t d = static_cast<std::int64_t>(n) + 1;
    std::memset(matrix, 0, static_cast<std::size_t>((d * d + 7) / 8));
    auto setBit = [&](std::int64_t i, std::int64_t j) {
        const std::int64_t b = d * i + j;
        matrix[b / 8] = static_cast<std::uint8_t>(matrix[b / 8] | (1u << (b % 8)));
    };
    for (std::int32_t e = 0; e < mesh.numed; ++e) {
        const MeshEdge& ed = mesh.edlist[e];
        if (ed.flag == 0) {
            continue;
        }
        std::int32_t lab[2] = {0, 0};
        bool skip = false;
        const std::int32_t side[2] = {ed.lp0, ed.lp1};
        for (int s = 0; s < 2 && !skip; ++s) {
            const std::int32_t p = side[s];
            if (p <= 0) {
                continue;
            }
            const std::int32_t l = labels[p];
            if (l < 0 || l > n) {
                dbgSnapError(29104, 2);
                dbgSnapEnd();
                return 2;
            }
            if (mesh.lplist[p].flag == 0 || labelFlags[l] == 0) {
                skip = true;
            }
            lab[s] = l;
        }
        if (skip) {
            continue;
        }
        setBit(lab[0], lab[1]);
        setBit(lab[1], lab[0]);
    }
    *dim = static_cast<std::int32_t>(d);
    dbgSnapEnd();
    return 0;
}

int srfitRefNearFragment(std::int32_t f, std::int32_t dim, const std::uint8_t* matrix, std::int32_t* count,
                         std::int32_t* list) {
    dbgSnapStart(27122, "srfitRefNearFragment");
    *count = 0;
    for (std::int32_t i = 1; i < dim; ++i) {
        if (i == f) {
            continue;
        }
        const std::int64_t b = static_cast<std::int64_t>(dim) * f + i;
        if ((matrix[b / 8] >> (b % 8)) & 1u) {
            list[(*count)++] = i;
        }
    }
    dbgSnapEnd();
    return 0;
}

int srfitGenBlock(const MeshData* mesh, const std::uint8_t* edgeFlags, std::int32_t maxblock, std::int32_t* nblock,
                  std::uint8_t* blockFlags, std::int32_t* blockMap) {
    dbgSnapStart(26221, "srfitGenBlock");
    const std::int32_t count = mesh->numlp;
    *nblock = 0;
    std::memset(blockMap, 0, sizeof(std::int32_t) * (count > 0 ? count : 0));
    if (maxblock > 0) {
        std::memset(blockFlags, 0, static_cast<std::size_t>(maxblock));
    }
    std::vector<std::int32_t> front;
    std::vector<std::int32_t> next;
    try {
        front.reserve(64);
        next.reserve(64);
    } catch (const std::bad_alloc&) {
        dbgSnapEnd();
        return 4;
    }
    WalkStep steps[16];
    std::int32_t g = 1;
    std::int32_t made = 0;
    std::int32_t seed = 1;
    int status = 0;
    while (status == 0) {
        // dead slots (left by a build whose boundary did not close) form no block
        while (seed < count && (blockMap[seed] != 0 || mesh->lplist[seed].flag == 0)) {
            ++seed;
        }
        if (seed >= count || made >= count - 1) {
            break;
        }
        if (g > maxblock - 1) {
            status = 1;
            break;
        }
        blockMap[seed] = g;
        std::int32_t size = 1;
        front.assign(1, seed);
        for (std::int32_t level = 0; level < count && !front.empty(); ++level) {
            next.clear();
            for (std::int32_t p : front) {
                std::int32_t n = 0;
                const int ws = meshWalkPolygon(*mesh, p, 16, steps, &n);
                if (ws != 0) {
                    status = ws;
                    break;
                }
                for (std::int32_t k = 0; k < n; ++k) {
                    const std::int32_t q = steps[k].across;
                    if (q > 0 && q < count && blockMap[q] == 0 && mesh->lplist[q].flag != 0 &&
                        edgeFlags[steps[k].edge] == 0) {
                        blockMap[q] = g;
                        next.push_back(q);
                    }
                }
            }
            if (status != 0) {
                break;
            }
            dbgSnapInt("numnext=", static_cast<std::int32_t>(next.size()));
            size += static_cast<std::int32_t>(next.size());
            front.swap(next);
        }
        if (status != 0) {
            break;
        }
        dbgSnapInt("numpoly=", size);
        blockFlags[g] = 1;
        ++made;
        ++g;
    }
    if (status == 0) {
        // The connectivity check that follows in the segmentation stages only
        // reports; every block made here is connected by construction.
        *nblock = made;
    } else {
        dbgSnapError(26221, status);
    }
    dbgSnapEnd();
    return status;
}
