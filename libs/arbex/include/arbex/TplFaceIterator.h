#pragma once

#include <list>
#include <vector>

#include <arbex/TplFaceIteratorI.h>

namespace Arbex {

class TopologicalManagerI;
class TplFaceIterator;
class TplShellI;

// One entry of a shell's face list.
struct TplShellEntryS {
    int side = eFaceSideTop;
    int faceId = -1;
};

// A shell's face list and the iterators open on it. Erasing an entry moves
// every iterator standing on it to the following entry, so an iterator
// never keeps a position the list has let go; when the list goes, the
// iterators are detached.
class ARBEX_EXPORT TplShellEntries {
public:
    using List = std::list<TplShellEntryS>;

    TplShellEntries() = default;
    TplShellEntries(const TplShellEntries&) = delete;
    TplShellEntries& operator=(const TplShellEntries&) = delete;
    ~TplShellEntries();

    List& list() { return m_list; }
    const List& list() const { return m_list; }
    List::iterator erase(List::iterator at);
    void clear();

private:
    friend class TplFaceIterator;
    List m_list;
    std::vector<TplFaceIterator*> m_iterators;
};

// The iterator over a shell's face list; see TplFaceIteratorI. It owns
// nothing and is deleted by its caller. Once its shell is gone it answers
// as at the end position and refuses changes with -1.
class ARBEX_EXPORT TplFaceIterator final : public TplFaceIteratorI {
public:
    TplFaceIterator(TopologicalManagerI& manager, TplShellI& shell, TplShellEntries& entries);
    TplFaceIterator(const TplFaceIterator&) = delete;
    TplFaceIterator& operator=(const TplFaceIterator&) = delete;
    ~TplFaceIterator() override;

    TplFaceI* next(EFaceSide* side) override;
    TplFaceI* current(EFaceSide* side) override;
    TplFaceI* current(EFaceSide* side) const override;
    bool getSide(EFaceSide& side) const override;
    bool setSide(EFaceSide side, bool noNotify) override;
    ETplReturn insert(TplFaceI& face, EFaceSide side, bool noNotify) override;
    ETplReturn erase(bool noNotify) override;
    void reset() override;

private:
    friend class TplShellEntries;
    bool atEnd() const { return !m_entries || m_position == m_entries->list().end(); }

    TopologicalManagerI& m_manager;
    TplShellI* m_shell;
    TplShellEntries* m_entries;
    TplShellEntries::List::iterator m_position;
};

} // namespace Arbex
