#include "result/TplResultExtrudedFace.h"

namespace Arbex {

TplResultExtrudedFaceI::~TplResultExtrudedFaceI() = default;
TplResultExtrudedFace::~TplResultExtrudedFace() = default;

} // namespace Arbex
