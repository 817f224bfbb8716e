#pragma once

#include <facetta/FacettaExport.h>

#include <vectora/ResultI.h>

namespace Facetta {

class PolyLineI;

// Refers to a polyline that it does not own.
class FACETTA_EXPORT ResultPolyLineI : public ResultI {
public:
    // Never hands over ownership: always false.
    virtual bool takePolyLine(PolyLineI*& line) = 0;
    // A null argument is ignored.
    virtual void setPolyLine(PolyLineI* line) = 0;
};

} // namespace Facetta

// A new holder owned by the caller; deleteResultPolyLine accepts null.
FACETTA_EXPORT Facetta::ResultPolyLineI* createResultPolyLine();
FACETTA_EXPORT void deleteResultPolyLine(Facetta::ResultPolyLineI* result);
