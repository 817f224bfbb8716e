#pragma once

// How a worker run of an editing command ended, judged on the loop thread
// by the base's end of the run: only a copy that entered the model history
// counts as done.

class StageBaseCommand1;

namespace meshbench {

enum class RunOutcome {
    Entered, // the copy is the new current model
    Stopped, // the user stopped the run; the model is as it was
    Failed,  // the worker failed or the copy was dropped
};

// Runs the base's end of the run (join, history append, timer) and judges it.
// failed: the worker reported an exception during this run.
RunOutcome endRunAndJudge(StageBaseCommand1& command, bool failed);

} // namespace meshbench
