#include "result/TplMoldResultPartingFace.h"

namespace Arbex {

TplMoldResultPartingFaceI::~TplMoldResultPartingFaceI() = default;
TplMoldResultPartingFace::~TplMoldResultPartingFace() = default;

} // namespace Arbex
