#include "result/TplResultSweptFace.h"

namespace Arbex {

TplResultSweptFaceI::~TplResultSweptFaceI() = default;
TplResultSweptFace::~TplResultSweptFace() = default;

} // namespace Arbex
