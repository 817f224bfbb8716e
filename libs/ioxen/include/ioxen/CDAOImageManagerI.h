#pragma once

#include <string>

#include <ioxen/IoxenExport.h>
#include <pixelry/ImageManagerI.h>

namespace Ioxen {

class CMementoI;

// The process-wide image registry: texture pictures of materials and the
// pictures the commands load and save. Pixels are 8-bit red, green, blue with
// the first row at the bottom of the picture. It follows the material
// registry in everything else, snapshots included. Not locked.
class IOXEN_EXPORT CDAOImageManagerI : public Pixelry::ImageManagerI {
public:
    static CDAOImageManagerI& getDAOImageManager();

    // Reads a picture file and registers it, keeping path with the entry.
    // 0; -104 unreadable or undecodable, -105 empty file, -50 no image made.
    virtual int importImageFile(Pixelry::ImageI*& image, const wchar_t* path) = 0;
    // A new empty single-layer image registered here; -50 when none can be made.
    virtual int createImage(Pixelry::ImageI*& image) = 0;
    // Writes the image of id to the file it was read from, or to path. -119 id
    // outside the table, -110 no image there, -104 the write failed.
    virtual int exportImage(int id) = 0;
    virtual int exportImageFile(int id, const wchar_t* path) = 0;
    // The file the entry was read from (empty when none); -119 outside the table.
    virtual int getImagePath(int id, std::wstring& path) const = 0;

    virtual bool createMemento() = 0;
    virtual bool hasMemento() const = 0;
    virtual bool restoreMemento() = 0;
    virtual int takeMemento(CMementoI*& memento) = 0;
    virtual int discardTemporary() = 0;
    virtual int swapMemento(CMementoI* memento, CMementoI*& reverse) = 0;
    virtual int applyMemento(CMementoI* memento) = 0;
    virtual int clear() = 0;
};

} // namespace Ioxen
