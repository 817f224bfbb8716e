#pragma once

#include <arbex/EDomainType.h>
#include <arbex/TplObjectI.h>

namespace Arbex {

// A domain: boundary loops and shells.
class ARBEX_EXPORT TplDomainI : public TplObjectI {
public:
    ~TplDomainI() override;
    virtual EDomainType getDomainType() const = 0;
};

} // namespace Arbex
