#include "frame/StageProgressManagerI.h"

#include "frame/PluginContext.h"

#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <glyphport/Glyphport.h>
#include <modport/Modport.h>
#include <panelport/Panelport.h>
#include <platform/MonotonicClock.h>

#include <cstdio>

namespace {

// The process clock in milliseconds; only differences are used.
std::int32_t clockTicks()
{
    return static_cast<std::int32_t>(Platform::monotonicMilliseconds());
}

} // namespace

StageProgressManagerI::StageProgressManagerI(std::string commandKey, PreviewQueue* queue)
    : pluginName_(meshbench::kPluginName), commandKey_(std::move(commandKey)), handler_(meshbench::eventHandler()),
      queue_(queue)
{
}

StageProgressManagerI::~StageProgressManagerI() = default;

void StageProgressManagerI::updateProgress(int percent)
{
    std::printf("#updateProgress (%d)\n", percent);
    setProgressValue(percent);
}

bool StageProgressManagerI::checkStopRequest()
{
    return checkStopApp(false);
}

bool StageProgressManagerI::checkCancel(bool doThrow)
{
    const bool requested = checkStopApp(false);
    if (doThrow && requested)
        throw Facetta::PolyDemandedCancel();
    return requested;
}

void StageProgressManagerI::updateModel(const Facetta::PolyHedronI* mesh, bool notify)
{
    updateModelAndTell(mesh, notify);
}

int StageProgressManagerI::updateModelAndTell(const Facetta::PolyHedronI* mesh, bool notify)
{
    const int viewMode = getViewmode();
    if (mesh == nullptr || (viewMode & 0x800) == 0 || queue_ == nullptr)
        return viewMode;
    if (Facetta::PolyHedronI* copy = Facetta::PolyHedronFactory::createPolyHedron(*mesh, true)) {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->meshes.push_back(copy);
    }
    if (notify)
        postAndSignalEvent1(handler_, pluginName_.c_str(), (commandKey_ + ".updateModel").c_str(), "");
    lastTick_ = clockTicks();
    return lastTick_;
}

bool StageProgressManagerI::isUpdateTime()
{
    bool empty = true;
    if (queue_ != nullptr) {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        empty = queue_->meshes.empty();
    }
    return empty && clockTicks() - lastTick_ > interval_;
}

int StageProgressManagerI::startOfTheProgress(int flag)
{
    if (flag == 1)
        postAndSignalEvent1(handler_, pluginName_.c_str(), (commandKey_ + ".startProgress").c_str(), "");
    else
        postAndSignalEvent1(handler_, pluginName_.c_str(), commandKey_.c_str(), "startProgress");
    lastTick_ = clockTicks();
    return lastTick_;
}

void StageProgressManagerI::endOfTheProgress(int flag)
{
    if (flag == 1)
        postAndSignalEvent1(handler_, pluginName_.c_str(), (commandKey_ + ".endProgress").c_str(), "");
    else
        postAndSignalEvent1(handler_, pluginName_.c_str(), commandKey_.c_str(), "endProgress");
}
