#pragma once

// Object-tree data built in the test: faces meshed on a regular uv grid of
// their parameter box, for tracing faces while the model cannot mesh them
// itself. The records are filled as the object tree fills them.

#include <memory>
#include <vector>

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplBVHObjectI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <vectora/GeoSurfaceI.h>

namespace ArbexTest {

struct GridFaces {
    Arbex::TplBVHTrianglesS triangles;
    Arbex::TplBVHSegmentsS segments;
    std::unique_ptr<Arbex::TplBVHTriangleTree> tree;

    // An n x n grid of the face's parameter box.
    bool add(Arbex::TplFaceI& face, int n) {
        Arbex::TplBVHFaceRecordS record;
        record.faceId = face.getId();
        record.boundary = face.referTessellatedBoundary(&record.segmentEdges, &record.edges, &record.uvEdges,
                                                        &record.edgeDirections, &record.uvEdgeDirections,
                                                        &record.loopOffsets)
                              .lock();
        Arbex::TplSurfaceI* surface = face.getSurface();
        record.surface = surface ? surface->getGeometry() : nullptr;
        if (!record.boundary || !record.surface || !face.getParameterArea(record.parameterBox)) return false;
        record.side = static_cast<int>(face.getSide());
        const int p0 = static_cast<int>(triangles.points.size());
        const auto& lo = record.parameterBox.getMin();
        const auto& hi = record.parameterBox.getMax();
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double u = lo[0] + (hi[0] - lo[0]) * i / n, v = lo[1] + (hi[1] - lo[1]) * j / n;
                Numerix::PointT<double, 3> p;
                if (record.surface->evalPoint(u, v, p) != 0) return false;
                triangles.points.push_back(p);
                triangles.uvPoints.push_back(Numerix::PointT<double, 2>(u, v));
            }
        const auto owner = static_cast<std::int64_t>(triangles.faceRecords.size());
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = p0 + j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                triangles.triangles.emplace_back(a, b, d);
                triangles.triangles.emplace_back(a, d, c);
                for (int k = 0; k < 2; ++k) {
                    triangles.kinds.push_back(0);
                    triangles.owners.push_back(owner);
                }
            }
        triangles.faceRecords.push_back(std::move(record));
        return true;
    }

    bool build() {
        tree = std::make_unique<Arbex::TplBVHTriangleTree>();
        tree->setPolygons(&triangles.triangles, &triangles.points);
        return tree->build() == 0;
    }

    // What the object's trace does with a tracer.
    int trace(Arbex::TplBVHObjectTracerI& tracer, Arbex::TopologicalManagerI& manager) {
        const double tolerance = manager.getCoarseTolerance();
        const int begun = tracer.beginTrace(tolerance, triangles, segments, tree.get(), nullptr, manager);
        if (begun < 0) return begun;
        if (tree && tree->trace(tracer, nullptr) != 0) return -50;
        return tracer.endTrace(tolerance, triangles, segments, tree.get(), nullptr, manager);
    }
};

} // namespace ArbexTest
