#pragma once

#include <facetta/FacettaExport.h>

#include <vectora/ResultI.h>

namespace Facetta {

class PolyHedronI;

// Result of a mesh offset: the offset mesh and the source (neither owned).
class FACETTA_EXPORT ResultOffsetI : public ResultI {
public:
    // false when no mesh is set.
    virtual bool getPolyHedron(PolyHedronI*& mesh) const = 0;
    virtual bool setPolyHedron(PolyHedronI*& mesh) = 0;
    virtual double getOffsetValue() const = 0;
    virtual void setOffsetValue(double value) = 0;
    virtual bool hasSourcePolyHedron() const = 0;
    virtual bool setSourcePolyHedron(PolyHedronI* mesh) = 0;
};

// A new holder (status 0) owned by the caller, deleted through its destructor.
FACETTA_EXPORT ResultOffsetI* createResultOffset();

} // namespace Facetta
