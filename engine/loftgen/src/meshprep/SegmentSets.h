// Label maps of the segmentation as the mesh preparation and later stages
// exchange them: polygon sets by label, the per-polygon curvature map, the
// near-fragment bit matrix and the connected blocks between flagged edges.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>

// Polygons grouped by label: first[k], num[k] for k = 0..n; list holds every
// polygon slot ordered by label.
struct PolygonSet {
    std::int32_t* first = nullptr;
    std::int32_t* num = nullptr;
    std::int32_t* list = nullptr;
};

// Per-polygon curvature values, each array with one entry (or two / three)
// per polygon slot.
struct PolyMap {
    std::uint8_t* flag = nullptr;
    float* curvedness = nullptr;
    float* principal = nullptr;  // 2 per polygon
    float* ratio = nullptr;
    float* direction = nullptr;  // 3 per polygon
};

int srfitInitPolygonSet(PolygonSet* set);
// 0; 1 out of memory; 2 a label outside 0..n.
int srfitGenPolygonSet(std::int32_t count, std::int32_t n, const std::int32_t* labels, PolygonSet* set);
int srfitFrePolygonSet(PolygonSet* set);

// 0; 1 out of memory (nothing left allocated).
int srfitAlcPolyMap(std::int32_t count, PolyMap* map);
int srfitFrePolyMap(PolyMap* map);

// Bit (i, j) of the (n + 1)^2 matrix is set when labels i and j meet across an
// edge; the caller gives ((n + 1)^2 + 7) / 8 bytes. 0; 2 a label outside 0..n.
int srfitNearFragmentMap(const MeshData& mesh, std::int32_t n, const std::uint8_t* labelFlags,
                         const std::int32_t* labels, std::int32_t* dim, std::uint8_t* matrix);
int srfitRefNearFragment(std::int32_t f, std::int32_t dim, const std::uint8_t* matrix, std::int32_t* count,
                         std::int32_t* list);

// Connected blocks of polygons across unflagged edges; labels from 1 in seed
// order. 0; 1 more than maxblock - 1 blocks (or a polygon off its first edge);
// 2 a broken walk; 3 a polygon with more than 16 edges; 4 out of memory.
int srfitGenBlock(const MeshData* mesh, const std::uint8_t* edgeFlags, std::int32_t maxblock,
                  std::int32_t* nblock, std::uint8_t* blockFlags, std::int32_t* blockMap);
