#pragma once

#include <numerix/NumerixExport.h>

// A progress sink: a long operation reports how far it got and asks whether
// the user wants it to stop. The application implements it; sinks are never
// deleted through this interface.
class NUMERIX_EXPORT ProgressManagerI {
public:
    // The operation has reached this percentage (0 to 100) of its work.
    virtual void updateProgress(int percent) = 0;
    // True when a stop was requested.
    virtual bool checkStopRequest() = 0;

protected:
    ~ProgressManagerI() = default;
};
