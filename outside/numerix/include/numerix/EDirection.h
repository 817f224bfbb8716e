#pragma once

namespace Numerix {

// Sense in which an element (curve, segment, edge) is used. Callers treat any
// value other than 0 as reversed.
enum EDirection : int {
    eForward = 0,
    eBackward = 1
};

} // namespace Numerix
