#pragma once

#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/IoxenExport.h>

#include "registry/CDAOMaterialManagerMemento.h"
#include "registry/ObjectInfoS.h"
#include "registry/ObjectRegistry.h"

namespace Ioxen {

// The material registry; the process-wide one is reached through
// CDAOMaterialManagerI::getDAOMaterialManager.
class IOXEN_EXPORT CDAOMaterialManager final : public CDAOMaterialManagerI {
public:
    CDAOMaterialManager();
    ~CDAOMaterialManager() override;

    int onUpdate(int id, int kind, int type) override;
    int addObjectInfo(int kind, int type, Chromat::MtlObjectI* object, int& id) override;
    int onRemove(int id, int kind, int type) override;
    int setTemporary(int id, int kind, int type) override;
    bool isTemporary(int id) override;
    int fixTemporary(int id, int kind, int type) override;
    int onReference(int id, Chromat::MtlObjectI*& object) override;
    Chromat::MaterialI* getObject(int id) override;
    const Chromat::MaterialI* getObject(int id) const override;
    bool findMaterialByColor(const float colour[3], int* id, float tolerance) override;

    bool createMemento() override;
    bool hasMemento() const override;
    bool restoreMemento() override;
    int takeMemento(CMementoI*& memento) override;
    int discardTemporary() override;
    int swapMemento(CMementoI* memento, CMementoI*& reverse) override;
    int applyMemento(CMementoI* memento) override;
    int clear() override;
    std::unordered_set<int> getMaterialIds() const override;

private:
    ObjectRegistry<ObjectInfoS<Chromat::MtlObjectI>, CDAOMaterialManagerMemento> m_table;
};

} // namespace Ioxen
