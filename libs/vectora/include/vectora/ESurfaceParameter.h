#pragma once

namespace Vectora {

// Surface parameter direction.
enum ESurfaceParameter : int {
    eParameterU = 0,
    eParameterV = 1
};

} // namespace Vectora
