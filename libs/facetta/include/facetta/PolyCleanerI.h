#pragma once

#include <facetta/FacettaExport.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyInspectOrderI;
class ResultPolyCleanerI;

// The cleaning driver: runs a list of inspection orders over one mesh, in
// order, and hands back one result per order. The first order that fails or
// sees a stop request ends the run. The order of the virtual operations is
// part of the binary contract.
class FACETTA_EXPORT PolyCleanerI {
public:
    // Deletes every order it holds; the mesh is the caller's.
    virtual ~PolyCleanerI() = default;
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    // Deletes every order.
    virtual void clearOrders() = 0;
    // The driver owns the order from now on.
    virtual void addOrder(PolyInspectOrderI* order) = 0;
    // Appends in list order; the driver owns the orders, the caller keeps the list.
    virtual void addOrders(const std::vector<PolyInspectOrderI*>& orders) = 0;
    // Progress is reported only when 0 <= start < end <= 100.
    virtual void setProgressRange(double start, double end) = 0;
    // Runs every order. Status of the holder: 0, 1 when a small-shell order
    // declined to delete every shell, -14 without mesh, or the failing order's
    // negative status or 256. Null after an allocation failure or a length
    // error. The caller owns the holder.
    virtual ResultPolyCleanerI* execute() = 0;
};

// A new driver owned by the caller.
FACETTA_EXPORT PolyCleanerI* createCleaner();

} // namespace Facetta
