#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {

// One vertex to relax towards the centroid of its neighbours.
struct RelaxDataS {
    std::int32_t vertexId = -1;
    bool m_bEfct = false;
    double m_stRlxdPnt[3] = {0.0, 0.0, 0.0};
};

// One vertex to put back onto the input surface.
struct ProjectDataS {
    std::int32_t vertexId = -1;
    bool done = false;
    double point[3] = {0.0, 0.0, 0.0};
    bool hasUV = false;
    double uv[2] = {0.0, 0.0};
    bool hasColour = false;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// New coordinates of one UV vertex.
struct UVUpdateS {
    std::int32_t uvVertexId = -1;
    double uv[2] = {0.0, 0.0};
};

// One vertex to put back onto the input's feature lines.
struct FeatureProjectDataS {
    std::int32_t vertexId = -1;
    bool done = false;
    double point[3] = {0.0, 0.0, 0.0};
    std::vector<UVUpdateS> uvUpdates;
    bool hasColour = false;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Facetta
