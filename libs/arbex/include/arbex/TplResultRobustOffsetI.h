#pragma once

#include <arbex/ArbexExport.h>
#include <vectora/ResultI.h>

namespace Arbex {

class TplShellI;

// Result of the robust offset shell generator (status -106 at start): the
// offset shell, null until made; it belongs to the caller's manager.
class ARBEX_EXPORT TplResultRobustOffsetI : public ResultI {
public:
    ~TplResultRobustOffsetI() override;
    virtual TplShellI* getShell() const = 0;
};

} // namespace Arbex
