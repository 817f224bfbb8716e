#pragma once

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "view/SubController.h"

class OctreeNode3;

// Sines and cosines of k * 2 pi / m for k = 0 .. |m|; the first and last
// entries exactly 0 and 1.
void sinCosTable(std::vector<double>& sines, std::vector<double>& cosines, int m);
// One ring per stack: a fan at each pole, strips between the latitudes.
void buildSphereRings(float radius, int slices, int stacks, std::vector<std::vector<float>>& vertexRings,
                      std::vector<std::vector<float>>& normalRings);
void drawSphereRings(float cx, float cy, float cz, float scale, const std::vector<std::vector<float>>& vertexRings,
                     const std::vector<std::vector<float>>& normalRings);
void restoreDepthMask();

// One face taken by the brush: triangle index first, then the query's
// distance value, entry and node, as the set orders them.
struct BrushRecord {
    std::uint32_t index = 0;
    float value = 0.0f;
    int k = 0;
    OctreeNode3* node = nullptr;
    bool operator<(const BrushRecord& other) const
    {
        return std::tie(index, value, k, node) < std::tie(other.index, other.value, other.k, other.node);
    }
};

float& brushRadius();
std::set<BrushRecord>& brushSelection();
// Nine floats per record (the node's triangle k); records whose triangle
// cannot be read are left out rather than drawn from unset floats.
std::vector<float> facesToTriangles(const std::vector<BrushRecord>& records, const float* raw);
// A Control+wheel step of the brush radius: 5 % of it up for a positive
// delta, down otherwise; a step to zero or below is dropped.
float steppedBrushRadius(float radius, int delta);

// Region type 32: a translucent sphere on the surface; faces wholly inside
// it while the button is held go to the region listener at the release.
class SphereSubController : public RegonSubController {
public:
    SphereSubController() { kind = 3; }
    ~SphereSubController() override { brushSelection().clear(); }

    void onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;
    void drawOverlay(DisplayState& state, BaseDraw* part) override;
    void onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    bool onWheel(DisplayState& state, BaseDraw* part, char letter, int delta, int x, int y, bool shift, bool control,
                 const PickRay& ray) override;

    // The faces wholly inside the brush at the ray's surface point.
    static bool query(BaseDraw* part, const PickRay& ray, std::vector<BrushRecord>& out);
};
