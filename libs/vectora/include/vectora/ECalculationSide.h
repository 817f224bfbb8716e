#pragma once

namespace Vectora {

// Which of two surfaces an operation works on.
enum ECalculationSide : int {
    eCalculationFirst = 0,
    eCalculationSecond = 1,
    eCalculationBoth = 2
};

} // namespace Vectora
