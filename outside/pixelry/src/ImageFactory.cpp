#include <pixelry/ImageFactory.h>
#include <pixelry/ImageManagerI.h>

#include <memory>

#include "SingleLayerImage.h"

namespace Pixelry {

ImageManagerI::~ImageManagerI() = default;

namespace {

// Registers a new image with manager; the manager owns it once registered.
ImageI* registerImage(std::unique_ptr<SingleLayerImage> image, ImageManagerI& manager) {
    int id = -1;
    if (manager.addObjectInfo(0, image->getType(), image.get(), id) < 0) return nullptr;
    image->setID(id);
    return image.release();
}

} // namespace

ImageI* ImageFactory::createSingleLayerImage(ImageManagerI& manager) {
    try {
        return registerImage(std::make_unique<SingleLayerImage>(&manager), manager);
    } catch (...) {
        return nullptr;
    }
}

ImageI* ImageFactory::createSingleLayerImage(ImageManagerI* manager) {
    return manager ? createSingleLayerImage(*manager) : nullptr;
}

ImageI* ImageFactory::createImage(const ImageI& image) {
    try {
        const auto* source = dynamic_cast<const SingleLayerImage*>(&image);
        ImageManagerI* manager = source ? source->manager() : nullptr;
        auto copy = std::make_unique<SingleLayerImage>(manager);
        if (!copy->setMatrix(image.getMatrix())) return nullptr;
        copy->setName(image.getName());
        if (!manager) return copy.release();
        return registerImage(std::move(copy), *manager);
    } catch (...) {
        return nullptr;
    }
}

ImageI* ImageFactory::createImage(const ImageI* image) { return image ? createImage(*image) : nullptr; }

} // namespace Pixelry
