#pragma once

#include <facetta/EdgeStorageI.h>

#include <vector>

namespace Facetta {

// The edges of a storage whose attribute 2 holds 2 or 4; false without storage
// or when a storage call fails (the list then holds what was collected).
bool collectFeatureEdges(const EdgeStorageI* storage, std::vector<PolyEdgeS>& edges);

} // namespace Facetta
