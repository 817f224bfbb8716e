#pragma once

#include <memory>
#include <vector>

#include <numerix/NumerixExport.h>
#include <numerix/ProgressManagerI.h>

// Splits a sink into weighted stages run one after another: the percentage
// reported while stage k runs is mapped onto stage k's share of the parent's
// 0..100. Stage 0 is current from the start; with no stage added the
// percentages pass through unchanged. Stop requests are the parent's.
class NUMERIX_EXPORT MultiStageProgressManagerI : public ProgressManagerI {
public:
    virtual ~MultiStageProgressManagerI();

    // Appends a stage; its index, or -1 for a negative or non-finite weight.
    virtual int addStage(double weight) = 0;
    // Makes stage index current and reports its start; -1 when out of range.
    virtual int startStage(int index) = 0;
    virtual int getCurrentStage() const = 0;
    virtual int getNumberOfStages() const = 0;

    // A stage manager over parent (not owned; it must outlive the manager)
    // with the given stages; empty when parent is null or a weight is refused.
    static std::unique_ptr<MultiStageProgressManagerI> create(ProgressManagerI* parent,
                                                              const std::vector<double>& weights = {});
    // The same, owned by the caller as a plain pointer; null on failure.
    static MultiStageProgressManagerI* createMultiStageProgressManager(ProgressManagerI* parent);
};
