#pragma once

#include <list>

#include <arbex/TplFaceIterator.h>
#include <arbex/TplShellI.h>

#include "topology/TplAttributedT.h"
#include "topology/TplObjectT.h"
#include "topology/TplStoredBox.h"

namespace Arbex {

class TplShell final : public TplAttributedT<TplObjectT<TplShellI>, 16> {
public:
    // Registered in the manager (kind 1, type 1); throws when it refuses.
    explicit TplShell(TopologicalManagerI& manager);
    // Carries id without registering.
    TplShell(TopologicalManagerI& manager, int id);
    ~TplShell() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    EDomainType getDomainType() const override { return eDomainShell; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    int getFaceCount() const override { return static_cast<int>(m_entries.list().size()); }
    ETplReturn addFace(int faceId, EFaceSide side, bool noNotify) override;
    ETplReturn addFace(TplFaceI& face, EFaceSide side, bool noNotify) override;
    TplFaceIterator* createFaceIterator() override;
    ETplReturn getFaces(std::unordered_set<int>& faceIds) const override;
    ETplReturn getFaces(std::vector<int>& faceIds, std::vector<EFaceSide>* sides) const override;
    ETplReturn getFaces(std::vector<TplFaceI*>& faces, std::vector<EFaceSide>* sides) const override;
    ETplReturn getEdges(std::unordered_set<int>& edgeIds) const override;
    ETplReturn getEdges(std::vector<int>& edgeIds) const override;
    ETplReturn getEdges(std::vector<TplEdgeI*>& edges) const override;
    ETplReturn removeAllFaces(bool noNotify) override;
    ETplReturn transform(const Numerix::Matrix4& matrix) override;
    bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const override { return m_box.get(box); }
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) override {
        return m_box.set(box, noNotify, [this] { return notifyUpdate(); });
    }

    // Appends an entry without notice or reference (the factory records the
    // reference itself).
    void appendEntry(int faceId, EFaceSide side) { m_entries.list().push_back({side, faceId}); }

private:
    TplShellEntries m_entries;
    TplStoredBox m_box;
};

} // namespace Arbex
