#pragma once

#include <unordered_set>
#include <vector>

#include <arbex/EFaceSide.h>
#include <arbex/TplAttributeS.h>
#include <arbex/TplDomainI.h>
#include <numerix/AABBT.h>

namespace Numerix {
class Matrix4;
}

namespace Arbex {

class TplEdgeI;
class TplFaceI;
class TplFaceIterator;

// A shell (domain type 1): faces taken with the side from which the shell
// sees them, in insertion order. Refers to its faces by id; a face may occur
// more than once.
class ARBEX_EXPORT TplShellI : public TplDomainI {
public:
    using Payload = TplSetAttributeS::Payload;

    ~TplShellI() override;

    virtual int getFaceCount() const = 0;
    // Unless noNotify the update notice first (a failure is returned, nothing
    // added); appends the entry and records the reference. -1 for a negative
    // id or a face without id.
    virtual ETplReturn addFace(int faceId, EFaceSide side, bool noNotify) = 0;
    virtual ETplReturn addFace(TplFaceI& face, EFaceSide side, bool noNotify) = 0;
    // A new iterator at the first entry, owned by the caller; null when it
    // cannot be made.
    virtual TplFaceIterator* createFaceIterator() = 0;

    // Outputs are cleared first; a null sides pointer produces no sides.
    virtual ETplReturn getFaces(std::unordered_set<int>& faceIds) const = 0;
    virtual ETplReturn getFaces(std::vector<int>& faceIds, std::vector<EFaceSide>* sides) const = 0;
    // The first face that cannot be resolved ends the listing with the
    // manager's status.
    virtual ETplReturn getFaces(std::vector<TplFaceI*>& faces, std::vector<EFaceSide>* sides) const = 0;
    // The edges of the faces' loops, each once, in no fixed order. A face that
    // cannot be resolved gives the manager's status; a loop or loop edge list
    // that cannot be read, or a negative edge id, gives -6.
    virtual ETplReturn getEdges(std::unordered_set<int>& edgeIds) const = 0;
    virtual ETplReturn getEdges(std::vector<int>& edgeIds) const = 0;
    virtual ETplReturn getEdges(std::vector<TplEdgeI*>& edges) const = 0;

    // Unless noNotify the update notice first (a failure is returned and the
    // list stays); then the list is emptied. References stay recorded.
    virtual ETplReturn removeAllFaces(bool noNotify) = 0;
    // Resolves every face first (-103 when one cannot be), sends the update
    // notice (-50 on failure), then transforms the faces in order and returns
    // the first failure. The stored box is not changed.
    virtual ETplReturn transform(const Numerix::Matrix4& matrix) = 0;

    // A box the caller stored (never computed by the shell).
    virtual bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;
    virtual ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) = 0;

    // Attribute records with a 16-byte payload.
    virtual bool hasAttribute(int key) const = 0;
    virtual ETplReturn getAttribute(int key, Payload& payload) const = 0;
    virtual ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) = 0;
    virtual ETplReturn removeAttribute(int key, bool noNotify) = 0;
    virtual ETplReturn clearAttributes(bool noNotify) = 0;
};

} // namespace Arbex
