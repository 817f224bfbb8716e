#include <facetta/PolyHedronFactory.h>

#include <facetta/PolyHedron.h>
#include <facetta/SubPolyS.h>

namespace Facetta {

PolyHedronI* PolyHedronFactory::createPolyHedron(int dimension, int capacity) {
    try {
        return new PolyHedron(dimension, capacity);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::createPolyHedron(const PolyHedronI& source, bool copyAttributes) {
    if (source.isParameterized()) return copyParameterized(source, true, nullptr, copyAttributes);
    try {
        return new PolyHedron(source, false, nullptr, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::createPolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces,
                                                 std::vector<std::vector<std::int32_t>>& vertexFaces) {
    try {
        return new PolyHedron(points, faces, vertexFaces);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::createPolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces) {
    try {
        return new PolyHedron(points, faces);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<PolyHedronI> PolyHedronFactory::createPolyHedron(std::vector<Point3>& points,
                                                                 std::vector<Numerix::PolygonT<int, 3>> triangles) {
    std::unique_ptr<PolyHedronI> mesh;
    try {
        mesh = std::make_unique<PolyHedron>(points, triangles);
    } catch (...) {
        mesh.reset();
    }
    std::vector<Numerix::PolygonT<int, 3>>().swap(triangles);
    return mesh;
}

PolyHedronI* PolyHedronFactory::createPolyHedron(PointCloudI*& cloud, std::vector<PolygonFaceS>& faces,
                                                 const std::vector<std::int32_t>* deletedFaces) {
    try {
        return new PolyHedron(cloud, faces, deletedFaces);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::createNonHomeomorphicPolyHedron(const PolyHedronI& source, IdMap* vertexMap,
                                                                bool copyAttributes) {
    if (source.isParameterized()) return copyParameterized(source, false, vertexMap, copyAttributes);
    try {
        return new PolyHedron(source, true, vertexMap, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::createPolyHedron(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes) {
    if (!subPoly.mMasterSP) return nullptr;
    if (subPoly.mMasterSP->isParameterized()) return copyParameterized(subPoly, vertexMap, copyAttributes);
    try {
        return new PolyHedron(subPoly, vertexMap, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::createAlignedMesh(const std::vector<Point3>& points, int columns, int rows,
                                                  bool orientation) {
    if (columns < 0 || rows < 0 ||
        points.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return nullptr;
    try {
        std::unique_ptr<PolyHedron> mesh = std::make_unique<PolyHedron>(3, 10000);
        mesh->reserveVertices(static_cast<int>(points.size()));
        for (const Point3& p : points) {
            std::int32_t id = -1;
            if (mesh->createVertex(p, id, -1) != 0) return nullptr;
        }
        if (rows < 2 || columns < 2) return mesh.release();
        mesh->reserveFaces(2 * (rows - 1) * (columns - 1));
        for (int r = 0; r + 1 < rows; ++r) {
            for (int k = 1; k < columns; ++k) {
                const std::int32_t l0 = r * columns + k - 1, r0 = r * columns + k;
                const std::int32_t l1 = (r + 1) * columns + k - 1, r1 = (r + 1) * columns + k;
                std::int32_t face = -1;
                if (orientation) {
                    const std::int32_t a[3] = {l0, r0, r1}, b[3] = {r1, l1, l0};
                    mesh->createFace(3, a, face, -1);
                    mesh->createFace(3, b, face, -1);
                } else {
                    const std::int32_t a[3] = {l0, r1, r0}, b[3] = {r1, l0, l1};
                    mesh->createFace(3, a, face, -1);
                    mesh->createFace(3, b, face, -1);
                }
            }
        }
        return mesh.release();
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
