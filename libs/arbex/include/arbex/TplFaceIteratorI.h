#pragma once

#include <arbex/ArbexExport.h>
#include <arbex/EFaceSide.h>
#include <arbex/ETplReturn.h>

namespace Arbex {

class TplFaceI;

// Walks and edits the face list of a shell. The list is circular through an
// end position: next from the last entry reaches the end, next from the end
// reaches the first entry. Erasing an entry (by any iterator, by the shell
// or by a face removal) moves every iterator standing on it to the
// following entry.
class ARBEX_EXPORT TplFaceIteratorI {
public:
    virtual ~TplFaceIteratorI();

    // Moves to the following position, then as current.
    virtual TplFaceI* next(EFaceSide* side) = 0;
    // The face at the position (and its side when asked); null at the end or
    // when the face cannot be resolved.
    virtual TplFaceI* current(EFaceSide* side) = 0;
    virtual TplFaceI* current(EFaceSide* side) const = 0;
    // False at the end position.
    virtual bool getSide(EFaceSide& side) const = 0;
    // False at the end or on a failed notice; true without notice when the
    // entry already has the side.
    virtual bool setSide(EFaceSide side, bool noNotify) = 0;
    // Inserts before the position (appends at the end); the position stays
    // on its entry. -1 for a face without id.
    virtual ETplReturn insert(TplFaceI& face, EFaceSide side, bool noNotify) = 0;
    // Removes the entry at the position, which moves to the following one.
    // At the end position nothing changes and -3 is returned.
    virtual ETplReturn erase(bool noNotify) = 0;
    // Back to the first entry.
    virtual void reset() = 0;
};

} // namespace Arbex
