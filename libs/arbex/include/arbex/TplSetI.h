#pragma once

#include <arbex/TplObjectI.h>

namespace Arbex {

// A set of objects of one manager (object kind 2).
class ARBEX_EXPORT TplSetI : public TplObjectI {
public:
    ~TplSetI() override;
};

} // namespace Arbex
