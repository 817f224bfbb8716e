#pragma once

#include <facetta/FaceAttributeU.h>
#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/SubPolyS.h>

#include <vector>

namespace Facetta {

class EdgeStorageI;
class PolyHedronI;

// Classifies the edges and vertices of a mesh (or of a face set of it) as
// feature lines and writes bit flags into an edge attribute of a caller's
// edge storage and into a point attribute of the mesh's cloud.
//
// Edge flags: 1 ordinary, 2 feature (one face, or two faces turned by more
// than the feature angle), 4 boundary (with boundary marking), 8 UV seam
// (with UV seams), 16 border between face-attribute regions.
// Vertex flags: 1 and 2 as the edges, 8 boundary, 0x20 seam, 0x80 attribute
// border; corner bits 4, 0x10, 0x40, 0x100 for edge bits 2, 4, 8, 16 where
// three or more such edges meet or two meet at a turn above the feature angle.
//
// Fill the storage with the mesh's edges before calling getFeatureEdges or
// getFeaturePathes. Statuses: 0, -1 no mesh, cloud or attribute, -9 a
// parameterised mesh was refused or an attribute did not become enabled, 256
// stop requested (getSharpEdges), otherwise passed up from the mesh or storage.
//
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyFeatureRecognizerI {
public:
    // A new recogniser owned by the caller; null when it cannot be made.
    static PolyFeatureRecognizerI* createFeatureRecognizer();

    virtual ~PolyFeatureRecognizerI() = default;
    // The mesh (not owned) and the faces to classify; false without mesh.
    virtual bool setTargetPolygon(const SubPolyS& target) = 0;
    // The whole mesh (not owned).
    virtual bool setTargetPolygon(PolyHedronI& mesh) = 0;
    // unit 0 degrees, 1 radians; false (nothing set) for a negative angle or
    // another unit.
    virtual bool setFeatureAngle(double angle, int unit) = 0;
    virtual void setUseUVSeams(bool use) = 0;
    virtual void setMarkBoundary(bool mark) = 0;
    // Faces whose values of the face attribute do not satisfy the predicate
    // are in different regions; -1 (or a null predicate) switches it off.
    virtual void setAttributeComparator(int faceAttributeId, FaceAttributePredicate isSameRegion) = 0;
    virtual bool setTolerance(double tolerance) = 0;
    virtual bool setFactor(double factor) = 0;
    // getFeatureEdges, then numbers the chains of edges carrying any of the
    // bits 2, 4, 8, 16 into the path attribute (-1 for other edges).
    virtual int getFeaturePathes(int& pathCount, EdgeStorageI& edges, int vertexAttributeId, int edgeAttributeId,
                                 int pathAttributeId) = 0;
    // Appends the edges of exactly two faces whose normals make at least the
    // feature angle; the face list is not used.
    virtual int getSharpEdges(std::vector<PolyEdgeS>& edges) = 0;
    virtual int getFeatureEdges(EdgeStorageI& edges, int vertexAttributeId, int edgeAttributeId) = 0;
};

} // namespace Facetta
