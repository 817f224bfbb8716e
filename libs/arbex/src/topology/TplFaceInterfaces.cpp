#include <arbex/TplBoundaryEdgeIteratorI.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBoundaryIteratorI.h>
#include <arbex/TplFaceI.h>

namespace Arbex {

TplBoundaryI::~TplBoundaryI() = default;
TplFaceI::~TplFaceI() = default;
TplBoundaryIteratorI::~TplBoundaryIteratorI() = default;
TplBoundaryEdgeIteratorI::~TplBoundaryEdgeIteratorI() = default;

} // namespace Arbex
