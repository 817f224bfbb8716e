#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronI.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>

namespace Facetta {

class PolyShellI;

// A 3D mesh paired with a 2D mesh in texture (UV) space. Every operation of
// PolyHedronI works on the 3D side; the edits keep the UV side in step. A 3D
// face has at most one UV face, whose corner i is the UV image of corner i of
// the 3D face; a 3D vertex knows the UV vertices that stand at it (one inside
// a UV island, one per island on a seam).
//
// The order of the virtual operations is part of the binary contract between
// libraries: they follow those of PolyHedronI; append, never reorder.
class FACETTA_EXPORT ParameterizedPolyHedronI : public PolyHedronI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Box2 = Numerix::AABBT<double, 2>;

    // Status of getUVCoordinateOfPoint when no exact interpolation exists (a
    // degenerate face): the UV point is the mean of the UV corners.
    static constexpr int kUVApproximated = 1;

    // Box of the used UV vertices; a negative status leaves the box untouched.
    virtual int getUVBoundaryBox(Box2& box) const = 0;
    virtual const PolyHedronI* get3DPolyHedron() const = 0;
    virtual PolyHedronI* get3DPolyHedron() = 0;
    // Owned by this mesh; editing it directly does not update the pairing.
    virtual PolyHedronI* getUVPolyHedron() const = 0;
    // -1 when the face has no UV face.
    virtual std::int32_t getUVFaceId(std::int32_t faceId) const = 0;
    // UV faces of the listed faces that have one, in input order.
    virtual void getUVFaceIds(const std::vector<std::int32_t>& faceIds, std::vector<std::int32_t>& uvFaceIds) const = 0;
    virtual int getUVVertexIds(std::int32_t vertexId, std::unordered_set<std::int32_t>& uvVertexIds) const = 0;
    virtual int getNumberOfUVVertices(std::int32_t vertexId) const = 0;
    // UV image of a point in the face: barycentric in a triangle, inverse
    // bilinear in a quadrangle; kUVApproximated for a degenerate face; -1
    // without UV face.
    virtual int getUVCoordinateOfPoint(std::int32_t faceId, const Point3& point, Point2& uv) const = 0;
    virtual int getUVVertexOfFace(std::int32_t faceId, std::int32_t vertexId, std::int32_t& uvVertexId,
                                  Point2& uv) const = 0;
    virtual int getUVCoordinateOfCorner(std::int32_t faceId, int corner, Point2& uv) const = 0;
    virtual int getUVCoordinatesOfFace(std::int32_t faceId, std::vector<Point2>& uvs) const = 0;
    virtual int setCoordinatesOfUVVertex(std::int32_t uvVertexId, const Point2& uv, bool check) = 0;
    // One shell of 3D faces per UV island; the shells (and the UV shells when
    // asked for) belong to the caller.
    virtual int getUVShells(std::vector<PolyShellI*>& shells, std::vector<PolyShellI*>* uvShells = nullptr) const = 0;
    virtual int getUVConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds,
                                    std::vector<std::int32_t>* uvFaceIds = nullptr) const = 0;
    // True when the 3D edge lies on a UV border or is cut in UV.
    virtual bool isUVSeamEdge(std::int32_t vertexA, std::int32_t vertexB) const = 0;
    virtual int getUVSeamEdges(std::vector<PolyEdgeS>& edges) const = 0;
    virtual int getUVSeamEdges(std::unordered_set<PolyEdgeS>& edges) const = 0;
    virtual int getFacesWithoutUV(std::vector<std::int32_t>& faceIds) const = 0;
    // A UV vertex standing at the 3D vertex; the two forms behave alike.
    virtual int createUVVertex(std::int32_t vertexId, const double* uv, std::int32_t& uvVertexId,
                               std::int32_t attributeTemplate) = 0;
    virtual int createUVVertex(std::int32_t vertexId, const Point2& uv, std::int32_t& uvVertexId,
                               std::int32_t attributeTemplate) = 0;
    // A UV vertex standing at no 3D vertex yet; the two forms behave alike.
    virtual int createUVVertex(const double* uv, std::int32_t& uvVertexId, std::int32_t attributeTemplate) = 0;
    virtual int createUVVertex(const Point2& uv, std::int32_t& uvVertexId, std::int32_t attributeTemplate) = 0;
    virtual int createFaceWithUV(const std::vector<std::int32_t>& vertexIds, const std::vector<std::int32_t>& uvVertexIds,
                                 std::int32_t& faceId, std::int32_t attributeTemplate) = 0;
    virtual int createFaceWithUV(int count, const std::int32_t* vertexIds, const std::int32_t* uvVertexIds,
                                 std::int32_t& faceId, std::int32_t attributeTemplate) = 0;
    // Pairs an existing face with a new UV face (replacing any former one).
    virtual int createUVFace(const std::vector<std::int32_t>& uvVertexIds, std::int32_t faceId,
                             std::int32_t* uvFaceId = nullptr, std::int32_t attributeTemplate = -1) = 0;
    virtual int createUVFace(int count, const std::int32_t* uvVertexIds, std::int32_t faceId,
                             std::int32_t* uvFaceId = nullptr, std::int32_t attributeTemplate = -1) = 0;
    virtual int deleteUVFace(const std::vector<std::int32_t>& faceIds, std::vector<std::int32_t>* deletedUVVertices,
                             bool check) = 0;
    virtual int deleteUVFaceOfFace(std::int32_t faceId, std::vector<std::int32_t>* deletedUVVertices, bool check) = 0;
    // Drops the whole UV side.
    virtual int clearUV() = 0;

protected:
    ParameterizedPolyHedronI() = default;
};

} // namespace Facetta
