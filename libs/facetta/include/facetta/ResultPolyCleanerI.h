#pragma once

#include <facetta/FacettaExport.h>

#include <vectora/ResultI.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyInspectResultI;

// What one run of the cleaning driver hands back: the status, the mesh it
// worked on (not owned) and one inspection result per order that ran, in
// order (owned; released with the holder). The caller deletes the holder.
// The order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT ResultPolyCleanerI : public ResultI {
public:
    virtual PolyHedronI* getPolyHedron() const = 0;
    // A copy of the list; the results stay the holder's.
    virtual std::vector<PolyInspectResultI*> getResults() const = 0;
    virtual int getNumberOfResults() const = 0;
    // Null when index is negative or not below the number of results.
    virtual PolyInspectResultI* getResult(int index) const = 0;
};

} // namespace Facetta
