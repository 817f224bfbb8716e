#pragma once

namespace Facetta {

// Status of mesh-core operations; operations return it as the enumeration or
// as an int of the same value. Callers test for a value below zero and pass
// it up unchanged. The list is open: an operation may define further values.
enum EPolyReturn : int {
    ePolySuccess = 0,
    ePolyBadArgument = -1,            // id out of range, deleted element, null pointer, wrong count or dimension
    ePolyStepFailed = -9,             // a called step failed
    ePolyAllocationFailed = -10,      // an auxiliary object (a search tree) could not be made
    ePolyScratchGiveBackFailed = -11, // a scratch container could not be given back
    ePolyResultNotSet = -12,          // a result holder was read before a result was set
    ePolyFlipNotConvex = -13,         // the flipped diagonal would not cross the old one
    ePolyNot2D = -14,                 // a 2D polyline was needed
    ePolyAttributeNotEnabled = -15,
    ePolyAttributeNotFound = -16,
    ePolyNoSharedEdge = -17,          // the two vertices share no edge
    ePolyNormalNotNormalizable = -18, // the face normals around a vertex cancel out or vanish
    ePolyDegenerate = -19,            // a triangle without area, an empty extent
    ePolyParametersNotComputed = -20, // parameters of a parameterised polyline missing
    ePolyUVSeam = -22,                // the edge to flip lies on a UV seam
    ePolyTestNegative = 1,            // negative answer of an edge test
    ePolyTestGeometryNegative = 2,    // negative answer of the geometric part of a collapse test
    ePolyStopped = 256,               // ended early on a stop request
};

} // namespace Facetta
