#pragma once

#include <arbex/ArbexExport.h>
#include <vectora/ResultI.h>

namespace Arbex {

class TplEdgeI;
class TplFaceI;

// Result of the swept-face generator (status -1 at start): the face and the
// first of its edges, both null until made; they belong to the caller's
// manager.
class ARBEX_EXPORT TplResultSweptFaceI : public ResultI {
public:
    ~TplResultSweptFaceI() override;
    virtual TplFaceI* getFace() const = 0;
    virtual TplEdgeI* getFirstEdge() const = 0;
};

} // namespace Arbex
