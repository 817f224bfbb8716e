#pragma once

// The thirteen inspection results: each names its kind and the lists it
// records; the storage is PolyInspectResult's.
#include "cleaner/PolyInspectResult.h"

namespace Facetta {

// A result of one kind recording the given lists.
template <PolyInspectionItem Item, unsigned Lists>
class PolyInspectResultT final : public PolyInspectResult {
public:
    PolyInspectResultT() : PolyInspectResult(Item, Lists) {}
};

using PolyOuterLoopResult = PolyInspectResultT<PolyInspectionItem::OuterLoop, PolyInspectResult::Loops>;
using PolyNrmOrientationResult = PolyInspectResultT<PolyInspectionItem::NrmOrientation, PolyInspectResult::Faces>;
using PolyTJunctionResult =
    PolyInspectResultT<PolyInspectionItem::TJunction,
                       PolyInspectResult::Loops | PolyInspectResult::Vertices | PolyInspectResult::Edges>;
using PolyShortEdgeResult =
    PolyInspectResultT<PolyInspectionItem::ShortEdge, PolyInspectResult::Edges | PolyInspectResult::AffectedFaces>;
using PolySmallFaceResult =
    PolyInspectResultT<PolyInspectionItem::SmallFace, PolyInspectResult::Faces | PolyInspectResult::AffectedFaces>;
using PolySkewedFaceResult =
    PolyInspectResultT<PolyInspectionItem::SkewedFace, PolyInspectResult::Faces | PolyInspectResult::AffectedFaces>;
using PolyNonManifoldResult =
    PolyInspectResultT<PolyInspectionItem::NonManifold, PolyInspectResult::Edges | PolyInspectResult::Vertices>;
using PolyFoldedFaceResult =
    PolyInspectResultT<PolyInspectionItem::FoldedFace, PolyInspectResult::Shells | PolyInspectResult::PolyLines>;
using PolySmallShellResult = PolyInspectResultT<PolyInspectionItem::SmallShell, PolyInspectResult::Shells>;
using PolyLappedShellResult = PolyInspectResultT<PolyInspectionItem::LappedShell, PolyInspectResult::Shells>;
using PolySelfIntersectionResult =
    PolyInspectResultT<PolyInspectionItem::SelfIntersection, PolyInspectResult::PolyLines | PolyInspectResult::Shells>;
using PolySharpFoldResult = PolyInspectResultT<PolyInspectionItem::SharpFold, PolyInspectResult::PolyLines>;

// The hole result also tells the number of open boundaries, through getNumber.
class PolyHoleResult final : public PolyInspectResult {
public:
    PolyHoleResult() : PolyInspectResult(PolyInspectionItem::Hole, Loops | Faces | ColorNGLoops | LargeLoops) {}
    int getNumber(int* extra) const override;

    int openBoundaries = 0;
};

} // namespace Facetta
