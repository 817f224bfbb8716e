#include "result/TplResultFillFace.h"

namespace Arbex {

TplResultFillFaceI::~TplResultFillFaceI() = default;
TplResultFillFace::~TplResultFillFace() = default;

} // namespace Arbex
