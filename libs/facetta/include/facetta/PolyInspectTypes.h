#pragma once

namespace Facetta {

// What the cleaning driver does with an inspection order.
enum class PolyInspectMode : int {
    Detect = 0,  // inspect and report; the mesh is not changed
    Correct = 1, // inspect, report and repair
};

// The kind of an inspection order and of its result.
enum class PolyInspectionItem : int {
    OuterLoop = 0,
    NrmOrientation = 1,
    TJunction = 2,
    ShortEdge = 3,
    SmallFace = 4,
    SkewedFace = 5,
    NonManifold = 6,
    Hole = 7,
    FoldedFace = 8,
    SmallShell = 9,
    LappedShell = 10,
    SelfIntersection = 11,
    SharpFold = 12,
};

// How the non-manifold correction moves the vertex copies it creates.
enum class PolyNonManifoldAdjustMode : int {
    NmAdjustNone = 0,           // no geometric adjustment
    NmAdjustSingularCopies = 1, // only copies of singular vertices are moved
    NmAdjustAllCopies = 2,      // every duplicated vertex is moved
};

// How the small-shell order judges shells; any other value finds none.
enum class PolySmallShellMethod : int {
    KeepLargest = 1, // the `number` shells with the most faces stay
    ByFaceCount = 2, // a shell of at most `number` faces is small
};

} // namespace Facetta
