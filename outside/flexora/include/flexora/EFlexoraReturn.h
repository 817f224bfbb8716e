#pragma once

namespace Flexora {

// Statuses of the solvers: 0 success, positive a warning with a result,
// negative failure without one.
enum EFlexoraReturn : int {
    eFlexoraOk = 0,
    // The solved coefficients exceed ten times the constraint norm; the
    // function is still delivered.
    eFlexoraOverfitting = 3,
    eFlexoraArgumentError = -3,
    eFlexoraOutOfMemory = -99,
};

} // namespace Flexora
