#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

// Threads this process may run on at the moment: the processors of its CPU
// affinity mask, cut to its CPU quota when a control group sets one; at
// least 1. Every worker count of the library starts from here, not from the
// machine's processor count, so a process pinned to one core runs serially.
FACETTA_EXPORT unsigned usableThreads();

// Thread count for the library's OpenMP loops: the runtime's own count (which
// a caller may have lowered) but never more than usableThreads().
FACETTA_EXPORT int openMpThreads();

} // namespace Facetta
