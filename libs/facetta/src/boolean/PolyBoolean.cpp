// The ear-clipping boolean: construction, options, progress and the
// hand-over of the chain polylines.

#include "boolean/PolyBoolean.h"

#include <facetta/PolyLineI.h>
#include <facetta/PolyProgressManagerI.h>

#include <cmath>
#include <numbers>

namespace Facetta {

PolyBoolean::PolyBoolean() : m_angleTolerance(std::numbers::pi / 12000.0) {
    m_tolerance = m_booleanTolerance;
    m_squaredTolerance = m_booleanTolerance * m_booleanTolerance;
}

PolyBoolean::~PolyBoolean() { releaseChainPolyLines(); }

void PolyBoolean::setBasePolyHedron(PolyHedronI* mesh) {
    m_base = mesh;
    m_sections.clear();
    m_intersections.clear();
}

void PolyBoolean::setOperandPolyHedron(PolyHedronI* mesh) {
    m_operand = mesh;
    m_sections.clear();
    m_intersections.clear();
}

void PolyBoolean::setOperation(int operation) { m_operation = operation; }

void PolyBoolean::setTolerance(double tolerance) {
    m_booleanTolerance = tolerance;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
}

void PolyBoolean::setAngleTolerance(double angle) { m_angleTolerance = angle; }

void PolyBoolean::setThroughHole(const double point[3], const double direction[3], int mode) {
    if (point) m_throughHolePoint = Point3(point[0], point[1], point[2]);
    if (direction) m_throughHoleDirection = Point3(direction[0], direction[1], direction[2]);
    m_throughHoleMode = mode;
    m_throughHole = true;
}

void PolyBoolean::setMergeOperand(bool merge) { m_mergeOperand = merge; }

void PolyBoolean::setProgressRange(double start, double end) {
    m_progressStart = start;
    m_progressEnd = end;
}

void PolyBoolean::getSectionPolyLines(std::vector<PolyLineI*>& polylines) {
    polylines = std::move(m_chainPolyLines);
    m_chainPolyLines.clear();
}

void PolyBoolean::releaseChainPolyLines() {
    for (PolyLineI* line : m_chainPolyLines) delete line;
    m_chainPolyLines.clear();
}

void PolyBoolean::clearRunState() {
    m_sectionEdges[0].clear();
    m_sectionEdges[1].clear();
    m_vertexIdMap.clear();
    m_uvSeamEdges[0].clear();
    m_uvSeamEdges[1].clear();
    m_crossingPoints.clear();
    m_crossingPointIndex.clear();
    m_cornerPointMap.clear();
    m_crossingVertexIds[0].clear();
    m_crossingVertexIds[1].clear();
    m_currentBase = nullptr;
    m_currentOperand = nullptr;
}

bool PolyBoolean::reportProgress(double percent) {
    if (!m_progress) return true;
    if (m_progress->checkStopRequest()) return false;
    const double value = m_progressStart + (m_progressEnd - m_progressStart) * percent / 100.0;
    m_progress->updateProgress(static_cast<int>(std::lround(value)));
    return true;
}

PolyBooleanI* createPolyBoolean() { return new PolyBoolean(); }

} // namespace Facetta
