#include "result/TplResultRobustOffset.h"

namespace Arbex {

TplResultRobustOffsetI::~TplResultRobustOffsetI() = default;
TplResultRobustOffset::~TplResultRobustOffset() = default;

} // namespace Arbex
