#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyInspectTypes.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyLineI;
class PolyLoopI;
class PolyShellI;

// What one inspection order found or repaired: a count and the lists the
// order's kind records. A list the kind does not record comes back null. The
// result owns the loops, shells and polylines in its lists; a caller reads
// them and never releases them. The order of the virtual operations is part
// of the binary contract.
class FACETTA_EXPORT PolyInspectResultI {
public:
    virtual ~PolyInspectResultI() = 0;
    virtual PolyInspectionItem identity() const = 0;
    // The count. Only a hole result writes through extra (its number of open
    // boundaries), when extra is not null.
    virtual int getNumber(int* extra) const = 0;
    virtual const std::vector<std::int32_t>* getFaces() const;
    virtual const std::vector<PolyLoopI*>* getLoops() const;
    virtual const std::vector<std::int32_t>* getVertices() const;
    virtual const std::vector<PolyEdgeS>* getEdges() const;
    virtual const std::vector<std::int32_t>* getAffectedFaces() const;
    virtual const std::vector<PolyShellI*>* getShells() const;
    virtual const std::vector<PolyLineI*>* getPolyLines() const;
    virtual const std::vector<PolyLoopI*>* getColorNGLoops() const;
    virtual const std::vector<PolyLoopI*>* getLargeLoops() const;

protected:
    PolyInspectResultI() = default;
    PolyInspectResultI(const PolyInspectResultI&) = default;
    PolyInspectResultI& operator=(const PolyInspectResultI&) = default;
};

} // namespace Facetta
