#pragma once

#include <pixelry/PixelryExport.h>

namespace Pixelry {

class ImageI;
class ImgObjectI;

// The registry that image objects are registered with; implemented by the
// model file library. The order of the operations is binding.
class PIXELRY_EXPORT ImageManagerI {
public:
    // The object of id has changed; negative is a failure.
    virtual int onUpdate(int id, int kind, int type) = 0;
    // Registers object (the manager owns it from then on) and gives its id;
    // negative is a failure and then no id is given.
    virtual int addObjectInfo(int kind, int type, ImgObjectI* object, int& id) = 0;
    // The object of id is going away.
    virtual int onRemove(int id, int kind, int type) = 0;
    virtual int setTemporary(int id, int kind, int type) = 0;
    virtual bool isTemporary(int id) = 0;
    virtual int fixTemporary(int id, int kind, int type) = 0;
    // The object registered under id; negative when there is none.
    virtual int onReference(int id, ImgObjectI*& object) = 0;
    // The image registered under id; null when there is none.
    virtual ImageI* getObject(int id) = 0;
    virtual const ImageI* getObject(int id) const = 0;

    virtual ~ImageManagerI();
};

} // namespace Pixelry
