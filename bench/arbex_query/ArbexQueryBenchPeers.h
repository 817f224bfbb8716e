#pragma once
// The shell both sides of the query benchmark build: n x n unit squares of
// the plane z = 0, tile (i, j) covering [i, i + 1] x [j, j + 1].

#include <array>
#include <memory>

namespace arbexquerybench {

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
class OcctTiles {
public:
    explicit OcctTiles(int n);
    ~OcctTiles();
    // The distance from the point to the tiles.
    double distance(const std::array<double, 3>& point) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
#endif

} // namespace arbexquerybench
