#pragma once

#include <pixelry/PixelryExport.h>

namespace Pixelry {

class ImageI;
class ImageManagerI;

class PIXELRY_EXPORT ImageFactory {
public:
    // A new empty single-layer image registered with manager, which owns it;
    // the image's id is the one the manager gave. Null on failure.
    static ImageI* createSingleLayerImage(ImageManagerI& manager);
    static ImageI* createSingleLayerImage(ImageManagerI* manager);

    // A deep copy of image (pixels and name) registered under a new id with
    // the same manager; an image without manager gives an unregistered copy
    // owned by the caller. Null on failure.
    static ImageI* createImage(const ImageI& image);
    static ImageI* createImage(const ImageI* image);
};

} // namespace Pixelry
