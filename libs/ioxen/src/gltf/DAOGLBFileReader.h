#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <facetta/PolygonFaceS.h>
#include <ioxen/DAOGLBFileReaderI.h>
#include <numerix/PointT.h>

namespace Ioxen {

class DAOGLBFileReader : public DAOGLBFileReaderI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;

    int Read(const std::wstring& path, ProgressManagerI* progress) override;
    int Transfer(Facetta::PolyHedronI*& mesh, ProgressManagerI* progress) override;

    // What one glTF mesh gives: its vertices (corners of equal position within
    // the mesh are one vertex), triangles, the texture coordinates of the
    // triangles' corners (one UV triangle per triangle, -1 for none) and each
    // triangle's glTF material index (-1 for none).
    struct MeshData {
        std::vector<Point3> points;
        std::vector<Facetta::PolygonFaceS> faces;
        std::vector<Point2> uvPoints;
        std::vector<Facetta::PolygonFaceS> uvFaces;
        std::vector<std::int32_t> uvFaceOf;
        std::vector<std::int32_t> materialOf;
    };

    // Per glTF mesh, in file order.
    std::vector<MeshData> meshes;
    // Registered material id of each glTF material.
    std::vector<std::int32_t> materialIds;
    // glTF image index and the registered image made from it.
    std::vector<std::pair<std::int32_t, std::int32_t>> seenImages;
    bool hasTexture = false;
    bool hasColor = false;
    bool read = false;
};

} // namespace Ioxen
