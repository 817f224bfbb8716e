#include "topology/TplBoundaryIterator.h"

#include <arbex/TopologicalManagerI.h>

namespace Arbex {

TplBoundaryIterator::TplBoundaryIterator(TplFaceI& face, std::vector<int>& loops)
    : m_face(face), m_manager(face.getManager()), m_loops(loops) {}

TplBoundaryI* TplBoundaryIterator::next() {
    if (m_position >= m_loops.size())
        m_position = 0;
    else
        ++m_position;
    return current();
}

TplBoundaryI* TplBoundaryIterator::current() const { return const_cast<TplBoundaryIterator*>(this)->current(); }

ETplReturn TplBoundaryIterator::insert(TplBoundaryI& boundary, bool noNotify) {
    const int id = boundary.getId();
    if (id < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = m_face.notifyUpdate();
        if (st < 0) return st;
    }
    const std::size_t at = m_position < m_loops.size() ? m_position : m_loops.size();
    m_loops.insert(m_loops.begin() + static_cast<std::ptrdiff_t>(at), id);
    // The position stays on the loop it named.
    if (m_position < m_loops.size() - 1) ++m_position;
    else m_position = m_loops.size();
    // The loop list changed: the face's tessellations no longer match it.
    m_face.clearTessellation();
    return m_manager.addReference(id, m_face.getId());
}

TplBoundaryI* TplBoundaryIterator::current() {
    if (m_position >= m_loops.size()) return nullptr;
    TplObjectI* object = nullptr;
    if (m_manager.onReference(m_loops[m_position], object) < 0) return nullptr;
    return dynamic_cast<TplBoundaryI*>(object);
}

} // namespace Arbex
