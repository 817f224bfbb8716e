#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplChainedEdgeI.h>

namespace Arbex {

TplBundledEdgeI::~TplBundledEdgeI() = default;
TplBundledVertexI::~TplBundledVertexI() = default;
TplChainedEdgeI::~TplChainedEdgeI() = default;

} // namespace Arbex
