#include "result/TplResultDraftFace.h"

namespace Arbex {

TplResultDraftFaceI::~TplResultDraftFaceI() = default;
TplResultDraftFace::~TplResultDraftFace() = default;

} // namespace Arbex
