#include "topology/TplBoundaryEdgeIterator.h"

#include <arbex/TplEdgeI.h>

namespace Arbex {

TplBoundaryEdgeIterator::TplBoundaryEdgeIterator(TplBoundaryI& boundary, TplBoundaryEntryList& entries,
                                                 TplBoundaryEntryList::iterator position)
    : m_boundary(boundary), m_manager(boundary.getManager()), m_entries(entries), m_position(position) {}

TplEdgeI* TplBoundaryEdgeIterator::next(int* direction) {
    if (m_entries.empty()) return nullptr;
    if (m_position == m_entries.end()) {
        m_position = m_entries.begin();
    } else {
        ++m_position;
        if (m_position == m_entries.end()) m_position = m_entries.begin();
    }
    return current(direction);
}

TplEdgeI* TplBoundaryEdgeIterator::previous(int* direction) {
    if (m_entries.empty()) return nullptr;
    if (m_position == m_entries.begin() || m_position == m_entries.end()) m_position = m_entries.end();
    --m_position;
    return current(direction);
}

TplEdgeI* TplBoundaryEdgeIterator::current(int* direction) const {
    return const_cast<TplBoundaryEdgeIterator*>(this)->current(direction);
}

bool TplBoundaryEdgeIterator::getDirection(int& direction) const {
    if (m_position == m_entries.end()) return false;
    direction = m_position->direction;
    return true;
}

bool TplBoundaryEdgeIterator::setDirection(int direction, bool noNotify) {
    if (m_position == m_entries.end()) return false;
    if (m_position->direction == direction) return true;
    if (!noNotify && m_boundary.notifyUpdate() < 0) return false;
    m_position->direction = direction;
    return true;
}

ETplReturn TplBoundaryEdgeIterator::insert(TplEdgeI& edge, int direction, bool noNotify) {
    const int id = edge.getId();
    if (id < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = m_boundary.notifyUpdate();
        if (st < 0) return st;
    }
    m_entries.insert(m_position, TplBoundaryEntryS{direction, id});
    return m_manager.addReference(id, m_boundary.getId());
}

ETplReturn TplBoundaryEdgeIterator::erase(bool noNotify) {
    // Nothing to erase at the end; the loop stays as it is.
    if (m_position == m_entries.end()) return eTplOutOfRange;
    if (!noNotify) {
        const ETplReturn st = m_boundary.notifyUpdate();
        if (st < 0) return st;
    }
    const ETplReturn st = m_manager.removeReference(m_position->edgeId, m_boundary.getId());
    if (st < 0) return st;
    m_position = m_entries.erase(m_position);
    if (m_position == m_entries.end()) m_position = m_entries.begin();
    return st;
}

TplEdgeI* TplBoundaryEdgeIterator::current(int* direction) {
    if (m_position == m_entries.end()) return nullptr;
    TplObjectI* object = nullptr;
    if (m_manager.onReference(m_position->edgeId, object) < 0) return nullptr;
    auto* edge = dynamic_cast<TplEdgeI*>(object);
    if (edge && direction) *direction = m_position->direction;
    return edge;
}

void TplBoundaryEdgeIterator::reset() { m_position = m_entries.begin(); }

} // namespace Arbex
