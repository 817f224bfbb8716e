#include <atomic>

#include <facetta/NullProgressManager.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyProgressManagerI.h>

void NullProgressManager::updateProgress(int) {}
bool NullProgressManager::checkStopRequest() { return false; }
bool NullProgressManager::checkCancel(bool) { return false; }
void NullProgressManager::updateModel(const Facetta::PolyHedronI*, bool) {}
bool NullProgressManager::isUpdateTime() { return false; }

namespace Facetta {

PolyDemandedCancel::~PolyDemandedCancel() = default;

namespace {

// Constant-initialised, so it exists before any other static of the process
// can install or read a sink, and it outlives them all.
constinit NullProgressManager s_nullSink;

// Written by the thread that installs a sink and read by every thread that
// starts an operation: atomic, so the hand-over is well defined.
constinit std::atomic<PolyProgressManagerI*> s_current{&s_nullSink};

} // namespace

void setPolyProgressManager(PolyProgressManagerI* sink) {
    s_current.store(sink ? sink : &s_nullSink, std::memory_order_release);
}

PolyProgressManagerI* getPolyProgressManager() { return s_current.load(std::memory_order_acquire); }

} // namespace Facetta
