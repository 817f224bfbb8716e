#pragma once

#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/IoxenExport.h>
#include <pixelry/ImgObjectI.h>

#include "registry/CDAOImageManagerMemento.h"
#include "registry/ObjectInfoS.h"
#include "registry/ObjectRegistry.h"

namespace Ioxen {

// The image registry; the process-wide one is reached through
// CDAOImageManagerI::getDAOImageManager.
class IOXEN_EXPORT CDAOImageManager final : public CDAOImageManagerI {
public:
    CDAOImageManager();
    ~CDAOImageManager() override;

    int onUpdate(int id, int kind, int type) override;
    int addObjectInfo(int kind, int type, Pixelry::ImgObjectI* object, int& id) override;
    int onRemove(int id, int kind, int type) override;
    int setTemporary(int id, int kind, int type) override;
    bool isTemporary(int id) override;
    int fixTemporary(int id, int kind, int type) override;
    int onReference(int id, Pixelry::ImgObjectI*& object) override;
    Pixelry::ImageI* getObject(int id) override;
    const Pixelry::ImageI* getObject(int id) const override;

    int importImageFile(Pixelry::ImageI*& image, const wchar_t* path) override;
    int createImage(Pixelry::ImageI*& image) override;
    int exportImage(int id) override;
    int exportImageFile(int id, const wchar_t* path) override;
    int getImagePath(int id, std::wstring& path) const override;

    bool createMemento() override;
    bool hasMemento() const override;
    bool restoreMemento() override;
    int takeMemento(CMementoI*& memento) override;
    int discardTemporary() override;
    int swapMemento(CMementoI* memento, CMementoI*& reverse) override;
    int applyMemento(CMementoI* memento) override;
    int clear() override;

private:
    int writeImage(int id, const std::wstring& path);

    ObjectRegistry<PathObjectInfoS<Pixelry::ImgObjectI>, CDAOImageManagerMemento> m_table;
};

} // namespace Ioxen
