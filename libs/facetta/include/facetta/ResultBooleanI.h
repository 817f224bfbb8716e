#pragma once

#include <facetta/FacettaExport.h>

#include <vectora/ResultI.h>

#include <memory>

namespace Facetta {

class PolyHedronI;

// Result of the mesh boolean: the result mesh (owned until taken) and the output mode.
class FACETTA_EXPORT ResultBooleanI : public ResultI {
public:
    virtual int getOutputMode() const = 0;
    // false (argument untouched) when no mesh is held.
    virtual bool takePolyHedron(std::unique_ptr<PolyHedronI>& mesh) = 0;
};

} // namespace Facetta
