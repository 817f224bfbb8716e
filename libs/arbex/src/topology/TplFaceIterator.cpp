#include <arbex/TplFaceIterator.h>

#include <algorithm>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>

namespace Arbex {

TplFaceIteratorI::~TplFaceIteratorI() = default;

TplShellEntries::~TplShellEntries() {
    for (TplFaceIterator* it : m_iterators) {
        it->m_entries = nullptr;
        it->m_shell = nullptr;
    }
}

TplShellEntries::List::iterator TplShellEntries::erase(List::iterator at) {
    const List::iterator following = std::next(at);
    for (TplFaceIterator* it : m_iterators)
        if (it->m_position == at) it->m_position = following;
    return m_list.erase(at);
}

void TplShellEntries::clear() {
    m_list.clear();
    for (TplFaceIterator* it : m_iterators) it->m_position = m_list.end();
}

TplFaceIterator::TplFaceIterator(TopologicalManagerI& manager, TplShellI& shell, TplShellEntries& entries)
    : m_manager(manager), m_shell(&shell), m_entries(&entries), m_position(entries.list().begin()) {
    entries.m_iterators.push_back(this);
}

TplFaceIterator::~TplFaceIterator() {
    if (!m_entries) return;
    auto& all = m_entries->m_iterators;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TplFaceI* TplFaceIterator::next(EFaceSide* side) {
    if (!m_entries) return nullptr;
    // Circular through the end position.
    m_position = atEnd() ? m_entries->list().begin() : std::next(m_position);
    return current(side);
}

TplFaceI* TplFaceIterator::current(EFaceSide* side) { return static_cast<const TplFaceIterator*>(this)->current(side); }

TplFaceI* TplFaceIterator::current(EFaceSide* side) const {
    if (atEnd()) return nullptr;
    TplObjectI* object = nullptr;
    if (m_manager.onReference(m_position->faceId, object) < 0) return nullptr;
    auto* face = dynamic_cast<TplFaceI*>(object);
    if (face && side) *side = static_cast<EFaceSide>(m_position->side);
    return face;
}

bool TplFaceIterator::getSide(EFaceSide& side) const {
    if (atEnd()) return false;
    side = static_cast<EFaceSide>(m_position->side);
    return true;
}

bool TplFaceIterator::setSide(EFaceSide side, bool noNotify) {
    if (atEnd()) return false;
    if (m_position->side == side) return true;
    if (!noNotify && m_shell->notifyUpdate() < 0) return false;
    m_position->side = side;
    return true;
}

ETplReturn TplFaceIterator::insert(TplFaceI& face, EFaceSide side, bool noNotify) {
    if (!m_entries) return eTplInvalid;
    const int faceId = face.getId();
    if (faceId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = m_shell->notifyUpdate();
        if (st < 0) return st;
    }
    m_entries->list().insert(m_position, TplShellEntryS{side, faceId});
    return m_manager.addReference(faceId, m_shell->getId());
}

ETplReturn TplFaceIterator::erase(bool noNotify) {
    if (!m_entries) return eTplInvalid;
    // Nothing to erase at the end position.
    if (atEnd()) return eTplOutOfRange;
    const int faceId = m_position->faceId;
    m_entries->erase(m_position);  // moves this iterator (and any other on it) on
    ETplReturn first = eTplSuccess;
    if (!noNotify) {
        first = m_manager.markUpdated(m_shell->getId(), faceId);
        const ETplReturn st = m_shell->notifyUpdate();
        if (first >= 0) first = st;
    }
    const ETplReturn removed = m_manager.removeReference(faceId, m_shell->getId());
    return first < 0 ? first : removed;
}

void TplFaceIterator::reset() {
    if (m_entries) m_position = m_entries->list().begin();
}

} // namespace Arbex
