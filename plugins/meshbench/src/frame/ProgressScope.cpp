#include "frame/ProgressScope.h"

#include "frame/StageBaseCommand1.h"
#include "frame/StageProgressManagerI.h"

#include <basekit/FaultHooks.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyProgressManagerI.h>

#include <cstdio>
#include <cstdlib>
#include <new>

ProgressScope::ProgressScope(StageProgressManagerI* bridge) : bridge_(bridge)
{
    developer_ = std::getenv("VisualStudioVersion") != nullptr;
    if (!developer_)
        std::set_new_handler(ThrowBadAlloc);
    Facetta::setPolyProgressManager(bridge_);
    if (bridge_ != nullptr)
        bridge_->startOfTheProgress(1);
}

ProgressScope::~ProgressScope()
{
    if (bridge_ != nullptr)
        bridge_->endOfTheProgress(1);
}

namespace meshbench {

bool runWorkerBody(StageBaseCommand1& command, const std::string& commandName, const std::function<void()>& work)
{
    bool stopped = false;
    ProgressScope scope(command.getProgressManager());
    try {
        try {
            work();
        } catch (const std::bad_alloc&) {
            command.postAndSignalWorkerException(STAGE_WT_EXCEPTION_BADALLOC);
        } catch (const char*) {
            command.postAndSignalWorkerException(STAGE_WT_EXCEPTION_SEO);
        } catch (const Facetta::PolyDemandedCancel&) {
            throw Facetta::PolyDemandedCancel();
        } catch (...) {
            command.postAndSignalWorkerException(STAGE_WT_EXCEPTION_MFC_OTHER);
        }
    } catch (const Facetta::PolyDemandedCancel&) {
        std::printf("Facetta::PolyDemandedCancel @ %s\n", commandName.c_str());
        stopped = true;
    }
    return stopped;
}

} // namespace meshbench
