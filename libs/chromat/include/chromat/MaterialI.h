#pragma once

#include <string>

#include <chromat/ChromatExport.h>
#include <chromat/MtlObjectI.h>

namespace Pixelry {
class ImageManagerI;
}

namespace Chromat {

// A material: a constant colour, or a texture image looked up at (u, v).
// Colour modes: 0 the diffuse colour everywhere; 1 the texture repeated over
// the (u, v) plane; 2 the texture over the unit square once, the diffuse
// colour outside it. Colours are red, green, blue in [0, 1].
class CHROMAT_EXPORT MaterialI : public MtlObjectI {
public:
    virtual const std::wstring& getName() const = 0;
    virtual bool setName(const std::wstring& name) = 0;
    virtual bool getAmbientColor(float out[3]) const = 0;
    virtual int getColorMode() const = 0;
    // The colour at texture coordinates (u, v); false for an unknown colour
    // mode, a missing texture image or a failed image lookup.
    virtual bool getColorAt(Pixelry::ImageManagerI& images, double u, double v, float out[3]) const = 0;
    virtual bool getDiffuseColor(float out[3]) const = 0;
    // The id of the texture image in the image registry; -1 when none was set.
    virtual int getTextureId() const = 0;
    virtual bool getSpecularColor(float out[3]) const = 0;
    virtual bool getShininess(float& out) const = 0;
    virtual bool getFourthColor(float out[3]) const = 0;
    // The colour setters refuse a component outside [0, 1] and keep the old colour.
    virtual bool setAmbientColor(const float colour[3]) = 0;
    virtual bool setColorMode(int mode) = 0;
    virtual bool setDiffuseColor(const float colour[3]) = 0;
    // Refuses a negative id: a texture id cannot be reset once set.
    virtual bool setTextureId(int id) = 0;
    virtual bool setSpecularColor(const float colour[3]) = 0;
    // Refuses a negative value.
    virtual bool setShininess(float value) = 0;
    virtual bool setFourthColor(const float colour[3]) = 0;
};

} // namespace Chromat
