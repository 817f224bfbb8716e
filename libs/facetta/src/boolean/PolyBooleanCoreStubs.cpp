// Minimal definitions of the boolean's remaining members so that the seam
// steps link and can be tested on their own.
#include "boolean/PolyBoolean.h"

namespace Facetta {

PolyBoolean::PolyBoolean() = default;
PolyBoolean::~PolyBoolean() = default;

void PolyBoolean::setBasePolyHedron(PolyHedronI* mesh) { m_base = mesh; }
void PolyBoolean::setOperandPolyHedron(PolyHedronI* mesh) { m_operand = mesh; }
void PolyBoolean::setOperation(int operation) { m_operation = operation; }
void PolyBoolean::setTolerance(double tolerance) { m_booleanTolerance = tolerance; }
void PolyBoolean::setAngleTolerance(double angle) { m_angleTolerance = angle; }
void PolyBoolean::setThroughHole(const double*, const double*, int) {}
void PolyBoolean::setMergeOperand(bool merge) { m_mergeOperand = merge; }
void PolyBoolean::setProgressRange(double start, double end) {
    m_progressStart = start;
    m_progressEnd = end;
}
int PolyBoolean::detectIntersection(std::vector<PolyLineI*>&) { return -9; }
int PolyBoolean::Execute(PolyHedronI** result, std::vector<int>*) {
    if (result) *result = nullptr;
    return -9;
}
void PolyBoolean::getSectionPolyLines(std::vector<PolyLineI*>& polylines) { polylines.clear(); }
void PolyBoolean::getSectionEdges(std::vector<PolyEdgeS>& edges) { edges.clear(); }

} // namespace Facetta
