#pragma once

// The plug-in's progress sink of the mesh core: one per command, installed by
// the command's worker for a run. It turns progress and stop questions into
// window calls, and the start, intermediate meshes and end of a run into
// events for the command object on the loop thread.

#include <facetta/PolyProgressManagerI.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class EventHandler;

namespace Facetta {
class PolyHedronI;
}

// The queue of intermediate meshes that a worker hands to the loop thread.
struct PreviewQueue {
    std::mutex mutex;
    std::deque<Facetta::PolyHedronI*> meshes;
};

class StageProgressManagerI : public Facetta::PolyProgressManagerI {
public:
    StageProgressManagerI(std::string commandKey, PreviewQueue* queue);
    virtual ~StageProgressManagerI();

    void updateProgress(int percent) override;
    bool checkStopRequest() override;
    bool checkCancel(bool doThrow) override;
    void updateModel(const Facetta::PolyHedronI* mesh, bool notify) override;
    bool isUpdateTime() override;
    // Posts the command's ".startProgress" (flag 1) or the command with the
    // argument "startProgress"; returns the new last tick.
    virtual int startOfTheProgress(int flag);
    virtual void endOfTheProgress(int flag);

    // The intermediate-mesh hand-over with its result (the display's view
    // mode, or the new last tick when a copy was queued).
    int updateModelAndTell(const Facetta::PolyHedronI* mesh, bool notify);
    const std::string& commandKey() const { return commandKey_; }

private:
    std::string pluginName_;
    std::string commandKey_;
    EventHandler* handler_;
    PreviewQueue* queue_;
    std::int32_t lastTick_ = 0;
    std::int32_t interval_ = 500;
};
