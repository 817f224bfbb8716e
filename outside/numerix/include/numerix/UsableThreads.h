#pragma once

#include <numerix/NumerixExport.h>

namespace Numerix {

// Threads this process may run on at the moment: the processors of its CPU
// affinity mask, cut to its CPU quota when a control group sets one; at
// least 1. Worker counts start from here, not from the machine's processor
// count, so a process pinned to one core runs serially.
NUMERIX_EXPORT unsigned usableThreadCount();

} // namespace Numerix
