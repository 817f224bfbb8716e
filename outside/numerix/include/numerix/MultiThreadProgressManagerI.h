#pragma once

#include <numerix/NumerixExport.h>
#include <numerix/ProgressManagerI.h>

// Splits a sink among parallel workers: each worker reports its own
// percentage, the parent sink sees their mean. Stop requests are the parent's.
// Every operation may be called from any worker thread; calls reach the
// parent one at a time.
class NUMERIX_EXPORT MultiThreadProgressManagerI : public ProgressManagerI {
public:
    virtual ~MultiThreadProgressManagerI();

    // Sets the worker count (at least 1) and resets every worker to 0 %.
    // -1 for a count below 1.
    virtual int setNumberOfWorkers(int count) = 0;
    virtual int getNumberOfWorkers() const = 0;
    // Worker's own percentage; an unknown worker index is ignored.
    virtual void updateWorkerProgress(int worker, int percent) = 0;

    // A splitter over parent (not owned; it must outlive the splitter), owned
    // by the caller; null when parent is null or on allocation failure.
    static MultiThreadProgressManagerI* createMultiThreadProgressManager(ProgressManagerI* parent);
};
