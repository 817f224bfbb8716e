#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

// Thread count for the library's OpenMP loops: the runtime's own count (which
// a caller may have lowered) but never more than the threads the process may
// run on (Numerix::usableThreadCount).
FACETTA_EXPORT int openMpThreads();

} // namespace Facetta
