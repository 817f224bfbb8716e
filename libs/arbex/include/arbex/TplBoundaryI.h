#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include <arbex/TplDomainI.h>
#include <numerix/EDirection.h>

namespace Arbex {

class TplBoundaryEdgeIteratorI;
class TplEdgeI;

// One closed loop of a face: an ordered list of entries, each an edge id and
// the direction (0 forward, 1 backward; other values kept as given) in which
// the loop runs along it. The list is a ring by convention; closure, kind and
// uniqueness of the edges are not checked. Every entry holds a manager
// reference to its edge. Reversal, replacement and face renaming send no
// notice: the face that owns the loop sends its own.
class ARBEX_EXPORT TplBoundaryI : public TplDomainI {
public:
    // Old edge id to (new edge id, direction of the new edge against the old).
    using EdgeReplacementMap = std::unordered_map<int, std::pair<int, Numerix::EDirection>>;

    ~TplBoundaryI() override;

    virtual int getEdgeCount() const = 0;
    // Appends an entry: -1 for a negative id; unless noNotify the update
    // notice first (its failure is returned, nothing added); then the
    // manager's addReference (edge, loop).
    virtual ETplReturn addEdge(int edgeId, Numerix::EDirection direction, bool noNotify) = 0;
    virtual ETplReturn addEdge(TplEdgeI& edge, Numerix::EDirection direction, bool noNotify) = 0;
    // A new iterator at the first entry (the end when empty), or at the
    // first entry holding edgeId (null when none). The caller deletes it.
    virtual TplBoundaryEdgeIteratorI* createEdgeIterator() = 0;
    virtual TplBoundaryEdgeIteratorI* createEdgeIterator(int edgeId) = 0;
    // Entries in loop order; directions may be null. Outputs are cleared
    // first. The object form stops with -103 at an edge it cannot resolve.
    virtual ETplReturn getEdges(std::vector<int>& ids, std::vector<Numerix::EDirection>* directions) const = 0;
    virtual ETplReturn getEdges(std::vector<TplEdgeI*>& edges, std::vector<Numerix::EDirection>* directions) const = 0;
    // The uv edges of the bundled entries on the face, with the combined
    // direction (0 when the entry's and the relation's directions agree).
    // 6 when a bundled edge has no relation with the face; -103 when an edge
    // cannot be resolved. Entries that are not bundled edges are skipped.
    virtual ETplReturn getUVEdges(std::vector<int>& ids, int faceId,
                                  std::vector<Numerix::EDirection>* directions) const = 0;
    virtual ETplReturn getUVEdges(std::vector<TplEdgeI*>& edges, int faceId,
                                  std::vector<Numerix::EDirection>* directions) const = 0;
    // Renames the face in the relations of every bundled entry.
    virtual ETplReturn replaceFace(int oldFaceId, int newFaceId) = 0;
    // True when at least one entry changed.
    virtual bool replaceEdge(int oldEdgeId, int newEdgeId) = 0;
    virtual bool replaceEdges(const EdgeReplacementMap& replacements) = 0;
    virtual bool hasEdge(int edgeId, Numerix::EDirection& direction) const = 0;
    virtual bool hasUVEdge(int uvEdgeId, int faceId, Numerix::EDirection& direction) const = 0;
    // Reverses the order and flips every direction; always true.
    virtual bool reverse() = 0;
    // Unless noNotify the update notice first; then every reference is
    // withdrawn (the first failure is returned, the list kept) and the list
    // emptied.
    virtual ETplReturn removeAllEdges(bool noNotify) = 0;
};

} // namespace Arbex
