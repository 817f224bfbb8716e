#include "commands/RunOutcome.h"

#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"

#include <panelport/Panelport.h>

namespace meshbench {

RunOutcome endRunAndJudge(StageBaseCommand1& command, bool failed)
{
    Ioxen::CDAOPolyHedronI* copy = command.getWorkingModel();
    // Read without clearing: the base's end of the run clears it.
    const bool stopRequested = checkStopApp(false);
    command.StageBaseCommand1::endProgress();
    if (failed)
        return RunOutcome::Failed;
    if (copy != nullptr && currentModel() == copy)
        return RunOutcome::Entered;
    return stopRequested ? RunOutcome::Stopped : RunOutcome::Failed;
}

} // namespace meshbench
