#include "cleaner/PolyInspectResults.h"

#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>

namespace Facetta {

PolyInspectResultI::~PolyInspectResultI() = default;

const std::vector<std::int32_t>* PolyInspectResultI::getFaces() const { return nullptr; }
const std::vector<PolyLoopI*>* PolyInspectResultI::getLoops() const { return nullptr; }
const std::vector<std::int32_t>* PolyInspectResultI::getVertices() const { return nullptr; }
const std::vector<PolyEdgeS>* PolyInspectResultI::getEdges() const { return nullptr; }
const std::vector<std::int32_t>* PolyInspectResultI::getAffectedFaces() const { return nullptr; }
const std::vector<PolyShellI*>* PolyInspectResultI::getShells() const { return nullptr; }
const std::vector<PolyLineI*>* PolyInspectResultI::getPolyLines() const { return nullptr; }
const std::vector<PolyLoopI*>* PolyInspectResultI::getColorNGLoops() const { return nullptr; }
const std::vector<PolyLoopI*>* PolyInspectResultI::getLargeLoops() const { return nullptr; }

PolyInspectResult::~PolyInspectResult() {
    for (std::vector<PolyLoopI*>* list : {&loops, &colorNGLoops, &largeLoops})
        for (PolyLoopI* loop : *list) delete loop;
    releaseShells();
    // The polylines may refer to the cloud: they go first.
    for (PolyLineI* line : polyLines) delete line;
    polyLines.clear();
    cloud.reset();
}

int PolyInspectResult::getNumber(int*) const { return count; }

void PolyInspectResult::releaseShells() {
    for (PolyShellI* shell : shells) delete shell;
    shells.clear();
}

int PolyHoleResult::getNumber(int* extra) const {
    if (extra) *extra = openBoundaries;
    return count;
}

} // namespace Facetta
