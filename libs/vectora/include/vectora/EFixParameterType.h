#pragma once

namespace Vectora {

// Which surface parameter an iso-parameter curve holds fixed. The
// intersection of two surfaces also names the second surface's parameters.
enum EFixParameterType : int {
    eFixU = 0,       // u fixed, the curve runs in v (of the first surface)
    eFixV = 1,       // v fixed, the curve runs in u (of the first surface)
    eFixSecondU = 2, // the second surface's u fixed
    eFixSecondV = 3  // the second surface's v fixed
};

} // namespace Vectora
