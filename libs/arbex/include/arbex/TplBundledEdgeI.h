#pragma once

#include <vector>

#include <arbex/TplEdgeI.h>

class ResultPointI;

namespace Arbex {

class TplFaceI;

// The model edge shared by faces that carry their own boundary curves in
// parameter space. Each use is a relation (uv edge, direction, face): the
// uv edge is the face's own edge in its (u, v) plane, the direction tells
// whether it runs with (0) or against the bundle. The first relation is the
// representative one: the bundle's 3D geometry is its uv edge mapped through
// its face's surface, held by a bundled curve entity (type 11) that the edge
// creates and the manager owns. The edge's sense (getDirection) is 0 when it
// runs along the representative uv edge's parameter.
//
// The TplEdgeI operations keep their meaning, except: getParameterArea is the
// representative uv edge's range (false without relations); setParameterArea
// is always false; setCurveReference is -5; the ratio evaluations give -109
// when the bundle has no range; reverse flips the sense and swaps the ends.
class ARBEX_EXPORT TplBundledEdgeI : public TplEdgeI {
public:
    ~TplBundledEdgeI() override;

    // The range on a member uv edge that corresponds to the bundle's range.
    // The representative uv edge gets the bundle's range itself; another
    // member gets the sorted parameters of the bundle's end points projected
    // onto its face and then its uv edge. -103 for a non-member, a member
    // whose face or uv edge does not resolve or an empty bundle; -50 when an
    // evaluation or projection fails; -99 without scratch result point.
    // scratch may be null.
    virtual ETplReturn getParameterAreaOnEdge(double out[2], int uvEdgeId, double tolerance,
                                              ResultPointI* scratch) = 0;
    virtual ETplReturn getParameterAreaOnEdge(double out[2], TplEdgeI& uvEdge, double tolerance,
                                              ResultPointI* scratch) = 0;

    // Appends a relation (no duplicate check) and records references to the
    // face and the uv edge; -1 for a negative id. Drops the polyline.
    virtual ETplReturn addEdgeAssociatedWithFace(int uvEdgeId, int faceId, Numerix::EDirection direction,
                                                 bool noNotify) = 0;
    virtual ETplReturn addEdgeAssociatedWithFace(TplEdgeI& uvEdge, TplFaceI& face, Numerix::EDirection direction,
                                                 bool noNotify) = 0;

    // The first relation of the face; direction written when given.
    virtual bool getEdgeAssociatedWithFace(int& uvEdgeId, int faceId, int* direction) const = 0;
    virtual bool getEdgeAssociatedWithFace(TplEdgeI*& uvEdge, TplFaceI& face, int* direction) const = 0;
    // Every relation of the face in list order (a seam has two).
    virtual bool getEdgesAssociatedWithFace(std::vector<int>& uvEdgeIds, int faceId,
                                            std::vector<int>* directions) const = 0;
    virtual bool getEdgesAssociatedWithFace(std::vector<TplEdgeI*>& uvEdges, TplFaceI& face,
                                            std::vector<int>* directions) const = 0;
    // The first relation of the uv edge.
    virtual bool getFaceAssociatedWithEdge(int& faceId, int uvEdgeId, int* direction) const = 0;
    virtual bool getFaceAssociatedWithEdge(TplFaceI*& face, TplEdgeI& uvEdge, int* direction) const = 0;
    // Face ids of every relation, in order, with repeats.
    virtual void getAssociatedFaces(std::vector<int>& faceIds) const = 0;
    // The faces that resolve.
    virtual void getAssociatedFaces(std::vector<TplFaceI*>& faces) const = 0;
    // Parallel lists over every relation.
    virtual void getAllRelations(std::vector<int>& faceIds, std::vector<int>& uvEdgeIds,
                                 std::vector<int>* directions) const = 0;
    // A relation whose face or uv edge does not resolve is skipped whole.
    virtual void getAllRelations(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& uvEdges,
                                 std::vector<int>* directions) const = 0;
    // Moves every relation of the old face to the new one; false when none
    // had it or the manager refused. No notice.
    virtual bool replaceFace(int oldFaceId, int newFaceId) = 0;
    // Erases every relation of the face; -1 for a negative id.
    virtual ETplReturn removeEdgesAssociatedWithFace(int faceId, bool noNotify) = 0;
    virtual ETplReturn removeEdgesAssociatedWithFace(TplFaceI& face, bool noNotify) = 0;
    // Drops every relation and its references.
    virtual ETplReturn dropAllRelations(bool noNotify) = 0;
    virtual int getRelationCount() const = 0;
    // The first relation.
    virtual bool getRepresentativeEdgeAssociatedWithFace(int& uvEdgeId, int& faceId, int* direction) const = 0;
    virtual bool getRepresentativeEdgeAssociatedWithFace(TplEdgeI*& uvEdge, TplFaceI*& face,
                                                         int* direction) const = 0;
    // Moves the first relation to the end; false with fewer than two.
    virtual bool rotateRelations() = 0;
};

} // namespace Arbex
