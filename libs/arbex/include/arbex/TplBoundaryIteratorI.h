#pragma once

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>

namespace Arbex {

class TplBoundaryI;

// Walks the loop list of a face and inserts loops. It does not keep the face
// alive and must not be used after the face's loop list changed through the
// face.
class ARBEX_EXPORT TplBoundaryIteratorI {
public:
    virtual ~TplBoundaryIteratorI();

    // One position on (from the end to the first loop), then current.
    virtual TplBoundaryI* next() = 0;
    virtual TplBoundaryI* current() const = 0;
    // Inserts the loop before the position (at the end from the end): -1
    // for a loop without id; unless noNotify the face's update notice first;
    // then the manager's addReference (loop, face). The face's caches stay.
    virtual ETplReturn insert(TplBoundaryI& boundary, bool noNotify) = 0;
    // The loop at the position; null at the end or when it cannot be resolved.
    virtual TplBoundaryI* current() = 0;
    // Back to the first loop (the end when there is none).
    virtual void reset() = 0;
};

} // namespace Arbex
