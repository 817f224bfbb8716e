#pragma once

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>

namespace Arbex {

class TplEdgeI;

// Walks the entries of a loop as a ring and edits them. It holds a plain
// position: changes of the entry list made through the loop itself leave
// it undefined. Directions are 0 forward, 1 backward.
class ARBEX_EXPORT TplBoundaryEdgeIteratorI {
public:
    virtual ~TplBoundaryEdgeIteratorI();

    // One entry on (from the last to the first), then current; null on an
    // empty loop.
    virtual TplEdgeI* next(int* direction) = 0;
    // One entry back (from the first to the last), then current.
    virtual TplEdgeI* previous(int* direction) = 0;
    virtual TplEdgeI* current(int* direction) const = 0;
    // False at the end.
    virtual bool getDirection(int& direction) const = 0;
    // False at the end or when the notice fails; true at once when unchanged.
    virtual bool setDirection(int direction, bool noNotify) = 0;
    // Inserts before the position; -1 for an edge without id.
    virtual ETplReturn insert(TplEdgeI& edge, int direction, bool noNotify) = 0;
    // Removes the entry at the position and moves to the next one (the first
    // one after the last); the status of withdrawing its reference. At the
    // end the loop is left unchanged and -3 is returned.
    virtual ETplReturn erase(bool noNotify) = 0;
    // The edge at the position; null at the end or when it cannot be resolved.
    virtual TplEdgeI* current(int* direction) = 0;
    // Back to the first entry.
    virtual void reset() = 0;
};

} // namespace Arbex
