#pragma once

#include "cleaner/PolyCleanerChecks.h"

#include <facetta/PolyCleanerI.h>

#include <memory>
#include <vector>

namespace Facetta {

class PolyResultCleaner;

// The cleaning driver.
class FACETTA_EXPORT PolyCleaner final : public PolyCleanerI {
public:
    PolyCleaner() = default;
    ~PolyCleaner() override;
    PolyCleaner(const PolyCleaner&) = delete;
    PolyCleaner& operator=(const PolyCleaner&) = delete;

    void setPolyHedron(PolyHedronI* mesh) override;
    void clearOrders() override;
    void addOrder(PolyInspectOrderI* order) override;
    void addOrders(const std::vector<PolyInspectOrderI*>& orders) override;
    void setProgressRange(double start, double end) override;
    ResultPolyCleanerI* execute() override;

    // What the driver knows of its mesh's shells and loops, -1 when unknown.
    int shellCount() const { return m_context.shellCount; }
    int loopCount() const { return m_context.loopCount; }

private:
    std::unique_ptr<PolyResultCleaner> run();
    bool bandInForce() const;
    // Runs the step of the order; the result lands in the slot.
    int runStep(const PolyInspectOrderI& order, InspectResultSlot& result);
    // The counts describe the mesh as it was; forget them.
    void forgetCounts();

    std::vector<std::unique_ptr<PolyInspectOrderI>> m_orders;
    PolyCleanerContext m_context;
    double m_progressStart = -1.0;
    double m_progressEnd = -1.0;
};

} // namespace Facetta
