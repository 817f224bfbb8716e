#include "result/TplResultDiscretize.h"

namespace Arbex {

TplResultDiscretizeI::~TplResultDiscretizeI() = default;
TplResultDiscretize::~TplResultDiscretize() = default;

} // namespace Arbex
