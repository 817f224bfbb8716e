#pragma once

namespace Vectora {

// Status of every evaluation and operator of the geometry library: 0 success,
// positive values are outcomes that are no failure, negative values failures.
enum EGeoReturn : int {
    eGeoSuccess = 0,
    eGeoNotConverged = 4,          // an iteration ran out of steps before converging
    eGeoOnAxis = 5,                // on a rotation axis / umbilic: directions undetermined
    eGeoDegenerateNormal = 6,      // an iteration met a vanishing normal or tangent
    eGeoNoOffsetNormal = 9,        // the offset curve on a surface found no normal
    eGeoSurfaceInformative = 12,   // informative result of a surface evaluation
    eGeoConvergedFar = 13,         // converged, but the final distance exceeds the tolerance
    eGeoFailed = -1,               // a geometric step failed
    eGeoNotSetUp = -2,             // frame incomplete or underlying geometry missing
    eGeoOutOfRange = -3,           // argument out of range or input empty
    eGeoCalledStepFailed = -50,    // a called step failed
    eGeoMatrixCopyFailed = -97,    // copying matrix values failed on invalid arguments
    eGeoCheckOutFailed = -98,      // the scratch pool did not take back a container
    eGeoNoScratch = -99,           // the scratch pool did not take back / supply a container
    eGeoNotSupported = -100,       // unsupported for this object, dimension or order
    eGeoDegenerate = -101,         // a direction of (near) zero length, degenerate input
    eGeoNoSpan = -102,             // a B-spline curve has no span to sample
    eGeoMissingBase = -103,        // the underlying geometry of a derived surface is missing
    eGeoCycleNot2D = -104,         // a curve of a parameter-plane cycle is not 2D
    eGeoWrongDimension = -105,     // wrong dimension for the operation, or a projection failed
    eGeoOffsetFolds = -106,        // an offset folds
    eGeoOutsideDomain = -107       // a parameter outside the surface's domain
};

} // namespace Vectora
