#pragma once

#include <functional>
#include <string>

class StageBaseCommand1;
class StageProgressManagerI;

// The guard of a command's worker: installs the failure hooks of the thread
// and the command's progress bridge as the mesh core's sink, and posts the
// command's ".startProgress"; its end posts ".endProgress".
class ProgressScope {
public:
    explicit ProgressScope(StageProgressManagerI* bridge);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    StageProgressManagerI* bridge_;
    bool developer_ = false;
};

namespace meshbench {

// The worker body pattern of every command: runs work inside a ProgressScope
// of the command's bridge; a failure becomes a "workerException" report of
// its kind, never an escape. Returns true when the user stopped the run.
bool runWorkerBody(StageBaseCommand1& command, const std::string& commandName, const std::function<void()>& work);

} // namespace meshbench
