#pragma once

#include <arbex/TplBoundaryEdgeIteratorI.h>

#include "topology/TplBoundary.h"

namespace Arbex {

class TplBoundaryEdgeIterator final : public TplBoundaryEdgeIteratorI {
public:
    TplBoundaryEdgeIterator(TplBoundaryI& boundary, TplBoundaryEntryList& entries,
                            TplBoundaryEntryList::iterator position);

    TplEdgeI* next(int* direction) override;
    TplEdgeI* previous(int* direction) override;
    TplEdgeI* current(int* direction) const override;
    bool getDirection(int& direction) const override;
    bool setDirection(int direction, bool noNotify) override;
    ETplReturn insert(TplEdgeI& edge, int direction, bool noNotify) override;
    ETplReturn erase(bool noNotify) override;
    TplEdgeI* current(int* direction) override;
    void reset() override;

private:
    TplBoundaryI& m_boundary;
    TopologicalManagerI& m_manager;
    TplBoundaryEntryList& m_entries;
    TplBoundaryEntryList::iterator m_position;
};

} // namespace Arbex
