#pragma once

#include <exception>

#include <facetta/FacettaExport.h>

namespace Facetta {

// Thrown by a progress sink to cancel the running operation at the user's
// request; the one exception meant to travel out of a library operation. The
// library declares it and never throws it itself.
class FACETTA_EXPORT PolyDemandedCancel : public std::exception {
public:
    PolyDemandedCancel() noexcept = default;
    ~PolyDemandedCancel() override;
};

} // namespace Facetta
