#pragma once

#include <pixelry/PixelryExport.h>

namespace Pixelry {

// Root of the objects an image manager holds.
class PIXELRY_EXPORT ImgObjectI {
public:
    virtual ~ImgObjectI();

    // The index the manager gave the object; -1 while it has none.
    virtual int getID() const = 0;
    // The object's type: 0 for a single-layer image.
    virtual int getType() const = 0;
    // A new, unregistered copy that keeps the id; null when it cannot be made.
    virtual ImgObjectI* clone() const = 0;
};

} // namespace Pixelry
