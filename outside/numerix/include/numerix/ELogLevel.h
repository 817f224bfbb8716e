#pragma once

// Levels of the process logger. A line is written when its level is at least
// the logger's current level; 0 lets everything through.
enum ELogLevel : int {
    eLogLevelAll = 0,
    eLogLevelDetail1 = 1,
    eLogLevelDetail2 = 2,
    eLogLevelDetail3 = 3,
    eLogLevelInfo = 4,     // begin/end frames and information
    eLogLevelFailure = 5,  // a called step failed
    eLogLevelError = 6,    // errors of the operation itself, allocation failures
};
