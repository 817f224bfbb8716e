#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/LoggableI.h>

namespace Arbex {

class TopologicalManagerI;

// Root of every topological entity. An entity is registered in its manager
// by its constructor, refers to other entities only by id and resolves them
// through the manager on every use. The manager owns registered entities;
// callers never delete them. The order of the virtual operations is fixed:
//   log (from LoggableI), destructor, getId, setId, addReference (id),
//   addReference (object), getReferenceIds, getReferenceObjects,
//   removeReference (id), removeReference (object), notifyUpdate,
//   onReferenceUpdated, notifyRemove, onReferenceRemoved, setTemporary,
//   isTemporary, fixTemporary, getManager, getObjectKind.
class ARBEX_EXPORT TplObjectI : public LoggableI {
public:
    // log(LoggerI&, ELogLevel) const writes the entity's one-line dump.

    // Destroying an entity does not unregister it.
    virtual ~TplObjectI();

    // -1 before registration.
    virtual int getId() const = 0;
    // Stores the id; the manager is not told.
    virtual void setId(int id) = 0;

    // Records that object id refers to this one.
    virtual ETplReturn addReference(int id) = 0;
    // The same with the other object's id; a negative id is returned as the
    // status and nothing is recorded.
    virtual ETplReturn addReference(TplObjectI& object) = 0;
    // The ids (objects) that refer to this one; empty on failure.
    virtual void getReferenceIds(std::vector<int>& ids) const = 0;
    virtual void getReferenceObjects(std::vector<TplObjectI*>& objects) const = 0;
    virtual ETplReturn removeReference(int id) = 0;
    virtual ETplReturn removeReference(TplObjectI& object) = 0;

    // Tells the objects that refer to this one that it changed.
    virtual ETplReturn notifyUpdate() = 0;
    // Object id, of the given kind and type, that this one refers to changed.
    virtual ETplReturn onReferenceUpdated(int id, int kind, int type) = 0;
    // Tells the objects that refer to this one that it was removed.
    virtual ETplReturn notifyRemove() = 0;
    // Object id, of the given kind and type, that this one refers to was removed.
    virtual ETplReturn onReferenceRemoved(int id, int kind, int type) = 0;

    virtual ETplReturn setTemporary() = 0;
    virtual bool isTemporary() const = 0;
    virtual ETplReturn fixTemporary() = 0;

    virtual TopologicalManagerI& getManager() const = 0;
    // 0 cell, 1 domain, 2 set.
    virtual int getObjectKind() const = 0;
};

// Object kinds as getObjectKind reports them.
enum ETplObjectKind : int {
    eTplKindCell = 0,
    eTplKindDomain = 1,
    eTplKindSet = 2
};

} // namespace Arbex
