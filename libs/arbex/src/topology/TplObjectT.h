#pragma once

#include <stdexcept>
#include <vector>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TplObjectI.h>

namespace Arbex {

// The common state and manager plumbing of every concrete entity: the
// manager, the id, the object kind and the type. Base is the entity's
// interface (TplCellI, TplDomainI, TplSetI or one of their descendants).
// The concrete constructor calls registerSelf() last, once everything that
// can throw has run, so the manager never owns a half-built object.
template <class Base>
class TplObjectT : public Base {
public:
    int getId() const override { return m_id; }
    void setId(int id) override { m_id = id; }

    ETplReturn addReference(int id) override { return m_manager.addReference(m_id, id); }
    ETplReturn addReference(TplObjectI& object) override {
        const int id = object.getId();
        if (id < 0) return static_cast<ETplReturn>(id);
        return addReference(id);
    }
    void getReferenceIds(std::vector<int>& ids) const override {
        if (m_manager.getReferenceIds(m_id, ids) < 0) ids.clear();
    }
    void getReferenceObjects(std::vector<TplObjectI*>& objects) const override {
        if (m_manager.getReferenceObjects(m_id, objects) < 0) objects.clear();
    }
    ETplReturn removeReference(int id) override { return m_manager.removeReference(m_id, id); }
    ETplReturn removeReference(TplObjectI& object) override { return removeReference(object.getId()); }

    ETplReturn notifyUpdate() override { return m_manager.onUpdate(m_id, true); }
    ETplReturn notifyRemove() override { return m_manager.onRemove(m_id, true); }

    ETplReturn setTemporary() override { return m_manager.setTemporary(m_id); }
    bool isTemporary() const override { return m_manager.isTemporary(m_id); }
    ETplReturn fixTemporary() override { return m_manager.fixTemporary(m_id); }

    TopologicalManagerI& getManager() const override { return m_manager; }
    int getObjectKind() const override { return m_kind; }

protected:
    TplObjectT(TopologicalManagerI& manager, int kind, int type)
        : m_manager(manager), m_kind(kind), m_type(type) {}

    // Registers the object; throws when the manager refuses it.
    void registerSelf() {
        int id = -1;
        if (m_manager.addObjectInfo(m_kind, m_type, this, id) < 0 || id < 0)
            throw std::runtime_error("topological object not registered");
        m_id = id;
    }

    int type() const { return m_type; }

    // The object under a stored part id, or null (negative id, unknown id).
    TplObjectI* resolve(int id) const {
        if (id < 0) return nullptr;
        TplObjectI* object = nullptr;
        if (m_manager.onReference(id, object) < 0) return nullptr;
        return object;
    }

    // Replaces the part stored in partId by newId (negative: no part):
    // drops the reference to the old part, sends the own update notice
    // (unless noNotify) and, with removeOld, the old part's removal notice,
    // then stores the new id and records the reference to it. A failed
    // update notice leaves the part and its reference as they were. The old
    // part is marked removed before its notice walks, so a failure of that
    // walk still switches to the new part and is then returned.
    // stored, when given, tells whether the new id was stored.
    ETplReturn replacePart(int& partId, int newId, bool removeOld, bool noNotify, bool* stored = nullptr) {
        if (stored) *stored = false;
        // An old id the manager never handed out holds no reference to
        // drop; refusing on it would pin the part to that id for good.
        const int oldId = partId;
        const bool oldKnown = oldId >= 0 && m_manager.removeReference(oldId, m_id) >= 0;
        ETplReturn removal = eTplSuccess;
        if (!noNotify) {
            const ETplReturn st = notifyUpdate();
            if (st < 0) {
                if (oldKnown) m_manager.addReference(oldId, m_id);
                return st;
            }
            // An old part already deleted has nothing left to remove.
            if (removeOld && oldKnown)
                if (TplObjectI* old = resolve(oldId)) removal = old->notifyRemove();
        }
        partId = newId;
        if (stored) *stored = true;
        // A negative id clears the part; the manager then reports -1.
        const ETplReturn added = m_manager.addReference(newId, m_id);
        return removal < 0 ? removal : added;
    }

private:
    TopologicalManagerI& m_manager;
    int m_id = -1;
    const int m_kind;
    const int m_type;
};

} // namespace Arbex
