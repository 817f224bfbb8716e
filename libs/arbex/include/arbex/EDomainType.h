#pragma once

#include <arbex/ArbexExport.h>

namespace Arbex {

// Kind of a topological domain.
enum EDomainType : int {
    eDomainFaceBoundary = 0,  // a loop of edges
    eDomainShell = 1,
    eDomainBody = 2           // registered by no class
};

// The manager's dump word of a domain type ("type:domain_shell", ...), or
// "type:!invalid_domain".
ARBEX_EXPORT const wchar_t* domainTypeWord(int type);

} // namespace Arbex
