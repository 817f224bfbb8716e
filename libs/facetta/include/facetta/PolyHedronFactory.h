#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <facetta/FacettaExport.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

namespace Facetta {

class ParameterizedPolyHedronI;
class PointCloudI;
class PolyShellI;
struct SubPolyS;

// The only way to make a mesh. Every function returns a new mesh owned by the
// caller, or null (an empty pointer) when the construction fails; nothing is
// thrown. Vectors taken by reference are left empty on success.
//
// The copies of a mesh (exact, dense, of listed faces, of a shell) of a
// UV-parameterised source are UV-parameterised too.
class FACETTA_EXPORT PolyHedronFactory {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;

    // Empty mesh of dimension 2 or 3 with room for the points and twice as many faces.
    static PolyHedronI* createPolyHedron(int dimension, int capacity);
    // Exact copy: every id and deleted slot kept.
    static PolyHedronI* createPolyHedron(const PolyHedronI& source, bool copyAttributes);
    // Takes over points, faces and prepared incidence lists.
    static PolyHedronI* createPolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces,
                                         std::vector<std::vector<std::int32_t>>& vertexFaces);
    // Takes over points and faces and builds the incidence lists.
    static PolyHedronI* createPolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces);
    // Triangles given as index triples; the triangle vector is released in every case.
    static std::unique_ptr<PolyHedronI> createPolyHedron(std::vector<Point3>& points,
                                                         std::vector<Numerix::PolygonT<int, 3>> triangles);
    // Takes over the cloud (the caller's pointer becomes null) and the faces.
    static PolyHedronI* createPolyHedron(PointCloudI*& cloud, std::vector<PolygonFaceS>& faces,
                                         const std::vector<std::int32_t>* deletedFaces = nullptr);
    // Dense copy: effective faces renumbered 0, 1, ... and vertices in the order
    // of their first use; the map (cleared first) relates old to new vertex ids.
    static PolyHedronI* createNonHomeomorphicPolyHedron(const PolyHedronI& source, IdMap* vertexMap,
                                                        bool copyAttributes);
    // The listed faces of a mesh, in list order, with dense ids.
    static PolyHedronI* createPolyHedron(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes);
    // Triangulated grid of columns x rows points given row by row.
    static PolyHedronI* createAlignedMesh(const std::vector<Point3>& points, int columns, int rows, bool orientation);

    // The faces of a shell with dense ids; null when the shell has no mesh.
    static PolyHedronI* createPolyHedron(const PolyShellI& shell, IdMap* vertexMap, bool copyAttributes);

    // UV-parameterised meshes.
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(int capacity);
    // Exact copy of any mesh (without UV data when the source has none).
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(const PolyHedronI& source, bool copyAttributes);
    // From points and faces, without UV data.
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(std::vector<Point3>& points,
                                                                   std::vector<PolygonFaceS>& faces);
    // From 3D and UV points and faces; relation[i] is the UV face of face i or -1.
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(std::vector<Point3>& points,
                                                                   std::vector<Point2>& uvPoints,
                                                                   std::vector<PolygonFaceS>& faces,
                                                                   std::vector<PolygonFaceS>& uvFaces,
                                                                   std::vector<std::int32_t>& relation);
    // The same; the two id tables are accepted and not used.
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(
        std::vector<Point3>& points, std::vector<Point2>& uvPoints, std::vector<PolygonFaceS>& faces,
        std::vector<PolygonFaceS>& uvFaces, std::vector<std::vector<std::int32_t>>& unusedA,
        std::vector<std::vector<std::int32_t>>& unusedB, std::vector<std::int32_t>& relation);
    // Takes over the cloud (the caller's pointer becomes null) and the faces.
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(PointCloudI*& cloud,
                                                                   std::vector<PolygonFaceS>& faces,
                                                                   const std::vector<std::int32_t>* deletedFaces = nullptr);
    static ParameterizedPolyHedronI* createNonHomeomorphicParameterizedPolyHedron(const PolyHedronI& source,
                                                                                  IdMap* vertexMap,
                                                                                  bool copyAttributes);
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(const SubPolyS& subPoly, IdMap* vertexMap,
                                                                   bool copyAttributes);
    static ParameterizedPolyHedronI* createParameterizedPolyHedron(const PolyShellI& shell, IdMap* vertexMap,
                                                                   bool copyAttributes);

private:
    // Copies of a UV-parameterised source that keep its UV data.
    static PolyHedronI* copyParameterized(const PolyHedronI& source, bool homeomorphic, IdMap* vertexMap,
                                          bool copyAttributes);
    static PolyHedronI* copyParameterized(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes);
};

} // namespace Facetta
