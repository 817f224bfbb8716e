#pragma once

#include <cstdint>
#include <vector>

#include <arbex/ArbexExport.h>

namespace Arbex {

// Result of the mold parting-face generator. Unlike the other holders it has
// no common result base and sets its status before it reads it.
class ARBEX_EXPORT TplMoldResultPartingFaceI {
public:
    virtual ~TplMoldResultPartingFaceI();
    virtual void setStatus(int status) = 0;
    // -106 until the generator sets its final status.
    virtual int getStatus() const = 0;
    // Replaces the caller's vector with a copy of the parting-face entries.
    virtual void getPartingFaces(std::vector<std::uint64_t>& entries) const = 0;
};

} // namespace Arbex
