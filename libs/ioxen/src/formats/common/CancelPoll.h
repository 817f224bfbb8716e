#pragma once

class ProgressManagerI;

namespace Ioxen {

// Asks the progress object whether to stop before the 102nd step, then every
// 102 steps: often enough to answer quickly, rarely enough to cost nothing.
class CancelPoll {
public:
    explicit CancelPoll(ProgressManagerI* progress) : m_progress(progress) {}

    bool stopRequested();

private:
    ProgressManagerI* m_progress;
    int m_counter = 0;
};

} // namespace Ioxen
