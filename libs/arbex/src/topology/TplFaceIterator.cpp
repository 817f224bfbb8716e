#include <arbex/TplFaceIterator.h>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>

namespace Arbex {

TplFaceIteratorI::~TplFaceIteratorI() = default;

TplFaceIterator::TplFaceIterator(TopologicalManagerI& manager, TplShellI& shell, std::list<TplShellEntryS>& entries)
    : m_manager(manager), m_shell(shell), m_entries(entries), m_position(entries.begin()) {}

TplFaceIterator::~TplFaceIterator() = default;

TplFaceI* TplFaceIterator::next(EFaceSide* side) {
    // Circular through the end position.
    m_position = m_position == m_entries.end() ? m_entries.begin() : std::next(m_position);
    return current(side);
}

TplFaceI* TplFaceIterator::current(EFaceSide* side) { return static_cast<const TplFaceIterator*>(this)->current(side); }

TplFaceI* TplFaceIterator::current(EFaceSide* side) const {
    if (m_position == m_entries.end()) return nullptr;
    TplObjectI* object = nullptr;
    if (m_manager.onReference(m_position->faceId, object) < 0) return nullptr;
    auto* face = dynamic_cast<TplFaceI*>(object);
    if (face && side) *side = static_cast<EFaceSide>(m_position->side);
    return face;
}

bool TplFaceIterator::getSide(EFaceSide& side) const {
    if (m_position == m_entries.end()) return false;
    side = static_cast<EFaceSide>(m_position->side);
    return true;
}

bool TplFaceIterator::setSide(EFaceSide side, bool noNotify) {
    if (m_position == m_entries.end()) return false;
    if (m_position->side == side) return true;
    if (!noNotify && m_shell.notifyUpdate() < 0) return false;
    m_position->side = side;
    return true;
}

ETplReturn TplFaceIterator::insert(TplFaceI& face, EFaceSide side, bool noNotify) {
    const int faceId = face.getId();
    if (faceId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = m_shell.notifyUpdate();
        if (st < 0) return st;
    }
    m_entries.insert(m_position, TplShellEntryS{side, faceId});
    return m_manager.addReference(faceId, m_shell.getId());
}

ETplReturn TplFaceIterator::erase(bool noNotify) {
    // Nothing to erase at the end position.
    if (m_position == m_entries.end()) return eTplOutOfRange;
    const int faceId = m_position->faceId;
    m_position = m_entries.erase(m_position);
    ETplReturn first = eTplSuccess;
    if (!noNotify) {
        first = m_manager.markUpdated(m_shell.getId(), faceId);
        const ETplReturn st = m_shell.notifyUpdate();
        if (first >= 0) first = st;
    }
    const ETplReturn removed = m_manager.removeReference(faceId, m_shell.getId());
    return first < 0 ? first : removed;
}

void TplFaceIterator::reset() { m_position = m_entries.begin(); }

} // namespace Arbex
