#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <vectora/ResultI.h>

namespace Arbex {

class TplFaceI;

// Result of the extruded-face generator (status -1 at start): the faces, in
// the caller's manager.
class ARBEX_EXPORT TplResultExtrudedFaceI : public ResultI {
public:
    ~TplResultExtrudedFaceI() override;
    // Copies the list; the holder keeps it.
    virtual void getFaces(std::vector<TplFaceI*>& faces) const = 0;
};

} // namespace Arbex
