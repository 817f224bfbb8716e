#pragma once

// The check steps of the cleaning driver, one function per kind of order.
// Each step makes its result, puts it into the slot at once (the driver keeps
// it only when the step succeeds), logs its own failures and returns 0, a
// warning (1: a small-shell removal declined), a negative status or 256.
#include <facetta/FacettaExport.h>
#include <facetta/PolyInspectTypes.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyInspectResultI;
class PolyLoopI;

// What the driver lends a step: its mesh, what it knows of the mesh's shells
// and boundary loops (-1: not known for this mesh in its present state), and
// the progress band of the order, when one is in force.
struct PolyCleanerContext {
    PolyHedronI* mesh = nullptr;
    int shellCount = -1;
    int loopCount = -1;
    bool hasSubBand = false;
    double subBandStart = 0.0;
    double subBandEnd = 0.0;
};

using InspectResultSlot = std::unique_ptr<PolyInspectResultI>;

// Angle tolerance of the polylines the steps make: 0.015 degrees in radians.
constexpr double kCheckAngleTolerance = 0.015 * 3.141592653589793 / 180.0;

namespace PolyCleanerChecks {

int chkOuterLoop(PolyCleanerContext& context, InspectResultSlot& result);
int chkNrmOrientation(PolyCleanerContext& context, PolyInspectMode mode, InspectResultSlot& result);
int chkTJunction(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& result);
int chkShortEdge(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& result);
int chkSmallFace(PolyCleanerContext& context, PolyInspectMode mode, double threshold, double dihedralAngle,
                 InspectResultSlot& result);
int chkSkewedFace(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& result);
int chkNonManifold(PolyCleanerContext& context, PolyInspectMode mode, double threshold,
                   PolyNonManifoldAdjustMode adjustMode, InspectResultSlot& result);
int chkHole(PolyCleanerContext& context, PolyInspectMode mode, bool easy, bool fair, bool shell, int number,
            double threshold, InspectResultSlot& result);
int chkFoldedFace(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& result);
int chkSmallShell(PolyCleanerContext& context, PolyInspectMode mode, PolySmallShellMethod method, int number,
                  InspectResultSlot& result);
int chkLappedShell(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& result);
// Tolerance set: the face-intersection cleaner.
int chkSelfIntersection(PolyCleanerContext& context, PolyInspectMode mode, double tolerance, int number, bool adjust,
                        InspectResultSlot& result);
// Boundary set: the self-crossing remover, within the order's progress band.
int chkSelfCrossing(PolyCleanerContext& context, PolyInspectMode mode, int boundaryLimit, bool allowMultipleBoundaries,
                    InspectResultSlot& result);
int chkSharpFold(PolyCleanerContext& context, PolyInspectMode mode, int detectMode, double threshold, bool iteration,
                 InspectResultSlot& result);

// The hole repair: T-junction stitching of cracks, then up to five passes of
// parallel filling and non-manifold repair. The loops recorded as filled and
// the colour-incomplete copies go to the lists (owned by the caller).
int cleanHoleFiller(PolyHedronI& mesh, bool easy, bool shell, bool fair, int number, double threshold,
                    std::vector<PolyLoopI*>& filledLoops, std::vector<PolyLoopI*>& colorNGLoops,
                    std::vector<std::int32_t>& newFaces, std::vector<PolyLoopI*>& largeLoops, int& openBoundaries);

// Fills the holes with patches built on worker threads and merged afterwards,
// then stitches the slits. The loops stay the caller's.
FACETTA_EXPORT int holeFiller(PolyHedronI& mesh, bool fair, double threshold, const std::vector<PolyLoopI*>& holes,
                              const std::vector<PolyLoopI*>& slits, std::vector<PolyLoopI*>& colorNGLoops,
                              std::vector<std::int32_t>* newFaces);

// Whether the hole filler, remeshing the loop, would add vertices to the mesh
// the loop belongs to (on a gap edge or a long mesh edge). Such loops are
// filled alone, never while other fillers read the mesh.
FACETTA_EXPORT bool fillerWritesMesh(const PolyLoopI& loop);

} // namespace PolyCleanerChecks

} // namespace Facetta
