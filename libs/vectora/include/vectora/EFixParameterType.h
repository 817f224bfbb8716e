#pragma once

namespace Vectora {

// Which surface parameter an iso-parameter curve holds fixed.
enum EFixParameterType : int {
    eFixU = 0,  // u fixed, the curve runs in v
    eFixV = 1   // v fixed, the curve runs in u
};

} // namespace Vectora
