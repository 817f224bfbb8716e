#pragma once

#include <vector>

#include <numerix/AABBT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

namespace Vectora {
class GeoSurfaceFunctionI;
}

namespace Arbex {

// A caller-built tree over the triangles of several face tessellations; a
// triangle belongs to the face of its first vertex.
struct TessellatedMultiFaceBVHS {
    struct FaceRecordS {
        const Vectora::GeoSurfaceFunctionI* surface = nullptr;
        int side = 0; // 1: reversed
        Numerix::AABBT<double, 2> uvBox;
    };

    const Numerix::BVHPolygonTreeT<double, 3>* tree = nullptr;
    std::vector<Numerix::PolygonT<int, 3>> triangles;
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<Numerix::PointT<double, 2>> uvPoints;
    std::vector<int> vertexFace;
    std::vector<FaceRecordS> faces;
};

} // namespace Arbex
