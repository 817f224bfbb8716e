#include "mesh/WorkerThreads.h"

#include <numerix/UsableThreads.h>

#include <omp.h>

#include <algorithm>

namespace Facetta {

int openMpThreads() {
    const int runtime = std::max(1, omp_get_max_threads());
    return std::min(runtime, static_cast<int>(Numerix::usableThreadCount()));
}

} // namespace Facetta
