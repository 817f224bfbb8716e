#pragma once

#include <chromat/ChromatExport.h>

namespace Chromat {

class MaterialI;
class MtlObjectI;

// The registry materials register with; it owns every registered object.
// Implemented by the model file library. The order of the operations is binding.
class CHROMAT_EXPORT MaterialManagerI {
public:
    // The object has changed; negative is a failure.
    virtual int onUpdate(int id, int kind, int type) = 0;
    // Registers object and gives its id; negative is a failure and then no id is given.
    virtual int addObjectInfo(int kind, int type, MtlObjectI* object, int& id) = 0;
    // The object is going away.
    virtual int onRemove(int id, int kind, int type) = 0;
    virtual int setTemporary(int id, int kind, int type) = 0;
    virtual bool isTemporary(int id) = 0;
    virtual int fixTemporary(int id, int kind, int type) = 0;
    // The object registered under id; negative when there is none (object is then not used).
    virtual int onReference(int id, MtlObjectI*& object) = 0;
    // The material registered under id; null when there is none.
    virtual MaterialI* getObject(int id) = 0;
    virtual const MaterialI* getObject(int id) const = 0;
    // A registered material of that colour within tolerance; its id goes to id when not null.
    virtual bool findMaterialByColor(const float colour[3], int* id, float tolerance) = 0;

    virtual ~MaterialManagerI();
};

} // namespace Chromat
