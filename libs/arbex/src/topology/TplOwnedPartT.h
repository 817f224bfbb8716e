#pragma once

#include <vector>

#include "topology/TplObjectT.h"

namespace Arbex {

// The geometric part of a composite entity (the curve of a bundled or
// chained edge, the point of a bundled vertex). It has an id of its own but
// acts for its owner: references, removal and the temporary state are the
// owner's; its update notice stays its own unless the part says otherwise.
template <class Base>
class TplOwnedPartT : public TplObjectT<Base> {
public:
    void setId(int) override {}

    ETplReturn addReference(int id) override { return this->getManager().addReference(m_ownerId, id); }
    ETplReturn addReference(TplObjectI& object) override {
        const int id = object.getId();
        if (id < 0) return static_cast<ETplReturn>(id);
        return addReference(id);
    }
    void getReferenceIds(std::vector<int>& ids) const override {
        if (this->getManager().getReferenceIds(m_ownerId, ids) < 0) ids.clear();
    }
    void getReferenceObjects(std::vector<TplObjectI*>& objects) const override {
        if (this->getManager().getReferenceObjects(m_ownerId, objects) < 0) objects.clear();
    }
    ETplReturn removeReference(int id) override { return this->getManager().removeReference(m_ownerId, id); }
    ETplReturn removeReference(TplObjectI& object) override { return removeReference(object.getId()); }
    ETplReturn notifyRemove() override { return this->getManager().onRemove(m_ownerId, true); }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    ETplReturn setTemporary() override {
        TplObjectI* o = owner();
        return o ? o->setTemporary() : eTplInvalid;
    }
    bool isTemporary() const override {
        const TplObjectI* o = owner();
        return o && o->isTemporary();
    }
    ETplReturn fixTemporary() override {
        TplObjectI* o = owner();
        return o ? o->fixTemporary() : eTplInvalid;
    }

protected:
    TplOwnedPartT(TopologicalManagerI& manager, int type, int ownerId)
        : TplObjectT<Base>(manager, eTplKindCell, type), m_ownerId(ownerId) {}

    TplObjectI* owner() const { return this->getManager().getTplObject(m_ownerId); }

    const int m_ownerId;
};

} // namespace Arbex
