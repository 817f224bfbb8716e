#pragma once

#include <vector>

#include <chromat/ChromatExport.h>

class LoggerI;

namespace Chromat {

class MaterialManagerI;

// Root of the objects a material registry holds. The order of the virtual
// operations is binding: other libraries call them by position.
class CHROMAT_EXPORT MtlObjectI {
public:
    virtual ~MtlObjectI();

    // The id the registry gave the object; -1 while it has none.
    virtual int getId() const = 0;
    // Adds id to the objects told of this one's changes; negative ids are ignored.
    virtual void addReference(int id) = 0;
    virtual void addReference(MtlObjectI& object) = 0;
    virtual void getReferenceIds(std::vector<int>& out) const = 0;
    // The referring objects the registry can still hand out.
    virtual void getReferenceObjects(std::vector<MtlObjectI*>& out) = 0;
    virtual void removeReference(int id) = 0;
    virtual void removeReference(MtlObjectI& object) = 0;
    // Tells the registry, then the referring objects; the first failure ends the walk.
    virtual int notifyUpdate() = 0;
    virtual int onReferenceUpdated(int id, int kind, int type) = 0;
    virtual int notifyRemove() = 0;
    virtual int onReferenceRemoved(int id, int kind, int type) = 0;
    virtual int setTemporary() = 0;
    virtual bool isTemporary() = 0;
    virtual int fixTemporary() = 0;
    virtual MaterialManagerI& getManager() const = 0;
    // The kind passed to the registry (0 for every material).
    virtual int getKind() const = 0;
    virtual int log(LoggerI& logger, int level) const = 0;
    // A new, unregistered copy that keeps the id; null when it cannot be made.
    virtual MtlObjectI* clone() const = 0;
};

} // namespace Chromat
