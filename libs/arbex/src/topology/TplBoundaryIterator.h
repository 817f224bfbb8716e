#pragma once

#include <cstddef>
#include <vector>

#include <arbex/TplBoundaryIteratorI.h>
#include <arbex/TplFaceI.h>

namespace Arbex {

class TplBoundaryIterator final : public TplBoundaryIteratorI {
public:
    // loops is the face's own list; the position is an index, its size the end.
    TplBoundaryIterator(TplFaceI& face, std::vector<int>& loops);

    TplBoundaryI* next() override;
    TplBoundaryI* current() const override;
    ETplReturn insert(TplBoundaryI& boundary, bool noNotify) override;
    TplBoundaryI* current() override;
    void reset() override { m_position = 0; }

private:
    TplFaceI& m_face;
    TopologicalManagerI& m_manager;
    std::vector<int>& m_loops;
    std::size_t m_position = 0;
};

} // namespace Arbex
