#pragma once
// The peer simplifiers behind plain arrays, so that each peer library stays
// in a translation unit of its own. Each run builds the peer's own mesh
// outside the clock, simplifies to the target triangle count and hands back
// the result as arrays; it returns the seconds of the simplification alone
// (process CPU time), or a negative value when the peer is not compiled in.

#include "SyntheticMesh.h"

#include <cstddef>

namespace simplifybench {

double runMeshopt(const bench::SyntheticMesh& in, std::size_t targetTriangles, bench::SyntheticMesh& out);
double runOpenMesh(const bench::SyntheticMesh& in, std::size_t targetTriangles, bench::SyntheticMesh& out);
double runCgal(const bench::SyntheticMesh& in, std::size_t targetTriangles, bench::SyntheticMesh& out);

} // namespace simplifybench
