#pragma once

#include <facetta/FacettaExport.h>
#include <numerix/ProgressManagerI.h>

namespace Facetta {

class PolyHedronI;

// The progress sink of the mesh core, implemented by the application. Its
// five operations and their order are fixed; the library never deletes a sink.
class FACETTA_EXPORT PolyProgressManagerI : public ProgressManagerI {
public:
    // updateProgress (percent) and checkStopRequest come from ProgressManagerI.

    // Whether a stop was requested; with doThrow true a requested stop throws
    // PolyDemandedCancel instead of returning.
    virtual bool checkCancel(bool doThrow) = 0;
    // Shows an intermediate state of the mesh being worked on; an application
    // that keeps it makes a copy. notify asks for the update to be announced.
    virtual void updateModel(const PolyHedronI* mesh, bool notify) = 0;
    // True when the application is ready for another intermediate mesh.
    virtual bool isUpdateTime() = 0;

protected:
    ~PolyProgressManagerI() = default;
};

// Makes sink the current sink of the process; null restores the default sink.
// The caller keeps its sink alive while operations that use it run; an
// operation reads the current sink once when it starts.
FACETTA_EXPORT void setPolyProgressManager(PolyProgressManagerI* sink);

// The current sink; never null.
FACETTA_EXPORT PolyProgressManagerI* getPolyProgressManager();

} // namespace Facetta
