#include "formats/common/CancelPoll.h"

#include <numerix/ProgressManagerI.h>

namespace Ioxen {

bool CancelPoll::stopRequested() {
    if (m_counter <= 100) {
        ++m_counter;
        return false;
    }
    if (m_progress && m_progress->checkStopRequest()) return true;
    m_counter = 0;
    return false;
}

} // namespace Ioxen
