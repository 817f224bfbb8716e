#pragma once

#include <memory>

#include <arbex/TopologicalManagerI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

// What every constraint entity shares: it has no parts (notices are ignored)
// and it is temporary for good. FixStatus is what fixTemporary answers. Base
// is TplObjectT over the entity's interface, or a class built on it.
template <class Base, int FixStatus>
class ConstraintObjectT : public Base {
public:
    using Base::Base;

    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }
    ETplReturn setTemporary() override { return eTplSuccess; }
    bool isTemporary() const override { return true; }
    ETplReturn fixTemporary() override { return static_cast<ETplReturn>(FixStatus); }
};

// Hands a fully built constraint entity to its manager as a temporary
// entry. Entities read and check their sources before this, so nothing can
// fail once the manager holds the object: an object the manager refused is
// deleted here, and one whose entry cannot be marked temporary is withdrawn
// (marked removed) and left to the manager, which deletes it once. Null on
// either failure.
template <class T>
T* adoptTemporary(std::unique_ptr<T> object, int cellType) {
    if (!object) return nullptr;
    TopologicalManagerI& manager = object->getManager();
    int id = -1;
    if (manager.addObjectInfo(eTplKindCell, cellType, object.get(), id) < 0 || id < 0) return nullptr;
    T* raw = object.release();
    raw->setId(id);
    if (manager.setTemporary(id) < 0) {
        manager.onRemove(id, false);
        return nullptr;
    }
    return raw;
}

} // namespace Arbex
