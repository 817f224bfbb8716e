#pragma once

#include <facetta/FacettaExport.h>

#include <vectora/ResultI.h>

namespace Facetta {

class PolyHedronI;
struct SubPolyS;

// Holder of a mesh and/or a sub-mesh produced by an operation; both owned
// until taken (the sub-mesh together with its sub-cloud).
class FACETTA_EXPORT ResultPolyHedronI : public ResultI {
public:
    // false (argument untouched) when nothing is held.
    virtual bool takePolyHedron(PolyHedronI*& mesh) = 0;
    virtual bool takeSubPoly(SubPolyS*& subPoly) = 0;
    // A null argument is ignored.
    virtual void setPolyHedron(PolyHedronI* mesh) = 0;
    virtual void setSubPoly(SubPolyS* subPoly) = 0;
};

// A new holder (status -12) owned by the caller; deleteResultPolyHedron accepts null.
FACETTA_EXPORT ResultPolyHedronI* createResultPolyHedron();
FACETTA_EXPORT void deleteResultPolyHedron(ResultPolyHedronI* result);

} // namespace Facetta
