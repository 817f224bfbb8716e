// Winged-edge mesh of the engine: polygons, edges and vertices in three
// index-addressed tables. Polygon 0 is the outer face that lies on the free
// side of every boundary edge; real polygons are numbered from 1, vertices
// from 0. Dead entries (flag 0) stay until a compaction renumbers the mesh.
#pragma once

#include <cstdint>

struct MeshPolygon {
    std::int32_t flag = 0;  // 1 live
    std::int32_t ed = 0;    // first edge
};

struct MeshEdge {
    std::int32_t flag = 0;  // 1 when both sides carry a polygon
    std::int32_t lp0 = 0;   // polygon running vx0 -> vx1; -1 none
    std::int32_t lp1 = 0;   // polygon running vx1 -> vx0; -1 none
    std::int32_t vx0 = 0;
    std::int32_t vx1 = 0;
    std::int32_t ed0 = 0;   // next edge in lp0; -1 none
    std::int32_t ed1 = 0;   // next edge in lp1; -1 none
};

struct MeshVrtx {
    std::int32_t flag = 0;  // 1 when the vertex has an edge
    std::int32_t ed = 0;    // one live edge at the vertex, -1 none
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct MeshData {
    std::int32_t maxlp = 0;
    std::int32_t numlp = 0;
    MeshPolygon* lplist = nullptr;
    std::int32_t maxed = 0;
    std::int32_t numed = 0;
    MeshEdge* edlist = nullptr;
    std::int32_t maxvx = 0;
    std::int32_t numvx = 0;
    MeshVrtx* vxlist = nullptr;
    std::int32_t numbdloop = 0;
    std::int32_t* bdloop = nullptr;  // 256 ints, allocated with bdlist
    std::int32_t maxbd = 0;
    std::int32_t numbd = 0;
    std::int32_t* bdlist = nullptr;
};

// Zero-filled tables of the given capacities, counts 0.
// 0; 1, 2, 3 when the polygon, edge or vertex table could not be allocated;
// 4 when the bd tables could not be. Earlier tables stay in the record for
// mesh3FreMeshData.
int mesh3AlcMeshData(std::int32_t maxlp, std::int32_t maxed, std::int32_t maxvx, std::int32_t maxbd,
                     MeshData* out);
// Deep copy sized to the source's counts; the status of mesh3AlcMeshData.
int mesh3CopyMeshData(const MeshData& src, MeshData* out);
// Scales every live vertex; dead vertices keep their coordinates. Always 0.
int mesh3ScalingMeshData(double factor, MeshData* mesh);
// Releases the five arrays and zeroes the record; safe on a zeroed record.
int mesh3FreMeshData(MeshData* mesh);
