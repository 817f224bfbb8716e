#pragma once

#include <list>

#include <arbex/TplFaceIteratorI.h>

namespace Arbex {

class TopologicalManagerI;
class TplShellI;

// One entry of a shell's face list.
struct TplShellEntryS {
    int side = eFaceSideTop;
    int faceId = -1;
};

// The iterator over a shell's face list; see TplFaceIteratorI. It owns
// nothing and is deleted by its caller.
class ARBEX_EXPORT TplFaceIterator final : public TplFaceIteratorI {
public:
    TplFaceIterator(TopologicalManagerI& manager, TplShellI& shell, std::list<TplShellEntryS>& entries);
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
    TopologicalManagerI& m_manager;
    TplShellI& m_shell;
    std::list<TplShellEntryS>& m_entries;
    std::list<TplShellEntryS>::iterator m_position;
};

} // namespace Arbex
