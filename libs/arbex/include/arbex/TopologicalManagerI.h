#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/LoggableI.h>

namespace Arbex {

class TplObjectI;

// The registry that owns topological objects, hands out their ids, records
// who refers to whom and passes update and removal notices one level on.
// The order of the virtual operations is fixed:
//   log (from LoggableI), destructor, onUpdate, addObjectInfo, onRemove,
//   onReference, markUpdated, setTemporary, isTemporary, fixTemporary,
//   getTplObject, addReference, removeReference, getReferenceObjects,
//   getReferenceIds, getCoarseTolerance, setCoarseTolerance, getTolerance,
//   logObject.
class ARBEX_EXPORT TopologicalManagerI : public LoggableI {
public:
    // log(LoggerI&, ELogLevel) const dumps every entry.

    // Deletes every object it still holds.
    virtual ~TopologicalManagerI();

    // Marks the entry updated; with propagate, calls onReferenceUpdated on
    // each object that refers to id (one level only).
    virtual ETplReturn onUpdate(int id, bool propagate) = 0;
    // Registers and takes ownership of a new object and writes its id; a
    // negative result means it was not registered.
    virtual ETplReturn addObjectInfo(int kind, int type, TplObjectI* object, int& id) = 0;
    // Marks the entry removed, deletes a temporary object, and with
    // propagate calls onReferenceRemoved on the referrers.
    virtual ETplReturn onRemove(int id, bool propagate) = 0;
    // The object under id; -1 for an unknown id or an entry without object.
    virtual ETplReturn onReference(int id, TplObjectI*& object) = 0;
    // Marks the entry of id updated after otherId was dropped from it.
    virtual ETplReturn markUpdated(int id, int otherId) = 0;
    virtual ETplReturn setTemporary(int id) = 0;
    virtual bool isTemporary(int id) const = 0;
    virtual ETplReturn fixTemporary(int id) = 0;
    // Null for an unknown id or an entry without object.
    virtual TplObjectI* getTplObject(int id) = 0;
    // Records that referringId refers to id (a set: twice is once).
    virtual ETplReturn addReference(int id, int referringId) = 0;
    // Forgets it; 0 also when it was not recorded.
    virtual ETplReturn removeReference(int id, int referringId) = 0;
    // The objects or ids that refer to id; the vector is cleared first.
    virtual ETplReturn getReferenceObjects(int id, std::vector<TplObjectI*>& objects) = 0;
    virtual ETplReturn getReferenceIds(int id, std::vector<int>& ids) = 0;
    virtual double getCoarseTolerance() const = 0;
    // False, and no change, unless the value is greater than 0.
    virtual bool setCoarseTolerance(double tolerance) = 0;
    virtual double getTolerance() const = 0;
    // Dumps one entry.
    virtual void logObject(int id, LoggerI& logger, ELogLevel level) const = 0;
};

} // namespace Arbex
