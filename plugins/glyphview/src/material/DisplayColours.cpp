#include "material/DisplayColours.h"

#include <basekit/commonConfigurator.h>

#include <GL/gl.h>

#include <cwchar>
#include <iterator>

namespace {

struct NamedMaterial {
    const wchar_t* name;
    MaterialParams params;
};

const NamedMaterial kMaterials[] = {
    {L"back_material_red", {{0.1f, 0, 0, 1}, {1, 0, 0, 1}, {0.1f, 0, 0, 0.5f}, 1, {0.5f, 0, 0, 0.5f}}},
    {L"back_material_blue", {{0, 0, 0.1f, 1}, {0, 0, 0.7f, 1}, {0, 0, 0.1f, 0.5f}, 1, {0, 0, 0.3f, 0.5f}}},
    {L"material_red", {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0, 0, 1}, {1, 0, 0, 1}, 1, {1, 0.3f, 0.3f, 0.5f}}},
    {L"material_white", {{0.15f, 0.15f, 0.15f, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.5f, {0.2f, 0.2f, 0.2f, 1}}},
    {L"material_lightskyblue",
     {{0.15f, 0.15f, 0.15f, 1}, {0.35f, 0.54f, 0.65f, 1}, {0.27f, 0.41f, 0.49f, 1}, 1.5f, {0.2f, 0.2f, 0.2f, 1}}},
    {L"material_black_rubber", {{0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, 10, {0, 0, 0, 0}}},
    {L"material_green_rubber", {{0, 0.05f, 0, 1}, {0.4f, 0.5f, 0.4f, 1}, {0.04f, 0.7f, 0.04f, 1}, 10, {0, 0, 0, 0}}},
    {L"material_yellow_rubber", {{0.05f, 0.05f, 0, 1}, {0.5f, 0.5f, 0.4f, 1}, {0.7f, 0.7f, 0.04f, 1}, 10, {0, 0, 0, 0}}},
    {L"material_white_rubber", {{0.05f, 0.05f, 0.05f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.7f, 0.7f, 0.7f, 1}, 10, {0, 0, 0, 0}}},
    {L"material_red_rubber", {{0.05f, 0, 0, 1}, {0.5f, 0.4f, 0.4f, 1}, {0.7f, 0.04f, 0.04f, 1}, 10, {0, 0, 0, 0}}},
    {L"material_cyan_rubber", {{0, 0.05f, 0.05f, 1}, {0.4f, 0.5f, 0.5f, 1}, {0.04f, 0.7f, 0.7f, 1}, 10, {0, 0, 0, 0}}},
    {L"material_yellow_plastic", {{0, 0, 0, 1}, {0.5f, 0.5f, 0, 1}, {0.6f, 0.6f, 0.5f, 1}, 32, {0, 0, 0, 0}}},
    {L"material_white_plastic", {{0, 0, 0, 1}, {0.55f, 0.55f, 0.55f, 1}, {0.7f, 0.7f, 0.7f, 1}, 32, {0, 0, 0, 0}}},
    {L"material_red_plastic", {{0, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.7f, 0.6f, 0.6f, 1}, 32, {0, 0, 0, 0}}},
    {L"material_green_plastic", {{0, 0, 0, 1}, {0.1f, 0.35f, 0.1f, 1}, {0.45f, 0.55f, 0.45f, 1}, 32, {0, 0, 0, 0}}},
    {L"material_cyan_plastic",
     {{0, 0.1f, 0.06f, 1}, {0, 0.509804f, 0.509804f, 1}, {0.501961f, 0.501961f, 0.501961f, 1}, 32, {0, 0, 0, 0}}},
    {L"material_obsidian",
     {{0.05375f, 0.05f, 0.06625f, 1}, {0.18275f, 0.17f, 0.22525f, 1}, {0.332741f, 0.328634f, 0.346435f, 1}, 38.4f,
      {0, 0, 0, 0}}},
    {L"material_silver",
     {{0.19225f, 0.19225f, 0.19225f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1},
      51.2f, {0, 0, 0, 0}}},
    {L"material_gold",
     {{0.24725f, 0.1995f, 0.0745f, 1}, {0.75164f, 0.60648f, 0.22648f, 1}, {0.628281f, 0.555802f, 0.366065f, 1}, 51.2f,
      {0, 0, 0, 0}}},
    {L"material_copper",
     {{0.19125f, 0.0735f, 0.0225f, 1}, {0.7038f, 0.27048f, 0.0828f, 1}, {0.256777f, 0.137622f, 0.086014f, 1}, 12.8f,
      {0, 0, 0, 0}}},
    {L"material_chrome",
     {{0.25f, 0.25f, 0.25f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.774597f, 0.774597f, 0.774597f, 1}, 76.8f, {0, 0, 0, 0}}},
    {L"material_bronze",
     {{0.2125f, 0.1275f, 0.054f, 1}, {0.714f, 0.4284f, 0.18144f, 1}, {0.393548f, 0.271906f, 0.166721f, 1}, 25.6f,
      {0, 0, 0, 0}}},
    {L"material_brass",
     {{0.329412f, 0.223529f, 0.027451f, 1}, {0.780392f, 0.568627f, 0.113725f, 1}, {0.992157f, 0.941176f, 0.807843f, 1},
      27.8974f, {0, 0, 0, 0}}},
    {L"material_turquoise",
     {{0.1f, 0.18725f, 0.1745f, 1}, {0.396f, 0.74151f, 0.69102f, 1}, {0.297254f, 0.30829f, 0.306678f, 1}, 12.8f,
      {0, 0, 0, 0}}},
    {L"material_ruby",
     {{0.1745f, 0.01175f, 0.01175f, 1}, {0.61424f, 0.04136f, 0.04136f, 1}, {0.727811f, 0.626959f, 0.626959f, 1}, 76.8f,
      {0, 0, 0, 0}}},
    {L"material_pearl",
     {{0.25f, 0.20725f, 0.20725f, 1}, {1, 0.829f, 0.829f, 1}, {0.296648f, 0.296648f, 0.296648f, 1}, 10.24f,
      {0, 0, 0, 0}}},
    {L"material_jade",
     {{0.135f, 0.2225f, 0.1575f, 1}, {0.54f, 0.89f, 0.63f, 1}, {0.316228f, 0.316228f, 0.316228f, 1}, 12.8f,
      {0, 0, 0, 0}}},
    {L"material_emerald",
     {{0.0215f, 0.1745f, 0.0215f, 1}, {0.07568f, 0.61424f, 0.07568f, 1}, {0.633f, 0.727811f, 0.633f, 1}, 76.8f,
      {0, 0, 0, 0}}},
    {L"base_material", {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.1f, 0.1f, 0.1f, 1}, 0, {0, 0, 0, 1}}},
    {L"texture_front_base_material",
     {{0.15f, 0.15f, 0.15f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.5f, {0.2f, 0.2f, 0.2f, 1}}},
    {L"texture_back_base_material", {{0, 0, 0, 1}, {0, 0, 0, 1}, {0.3f, 0.3f, 0.3f, 1}, 1, {0.01f, 0.01f, 0.01f, 1}}},
};

void applyMaterial(GLenum face, const MaterialParams& m)
{
    glMaterialfv(face, GL_AMBIENT, m.ambient);
    glMaterialfv(face, GL_DIFFUSE, m.diffuse);
    glMaterialfv(face, GL_SPECULAR, m.specular);
    glMaterialfv(face, GL_SHININESS, &m.shininess);
    glMaterialfv(face, GL_EMISSION, m.emission);
}

} // namespace

void applyFrontMaterial(const MaterialParams& material)
{
    applyMaterial(GL_FRONT, material);
}

void applyBackMaterial(const MaterialParams& material)
{
    applyMaterial(GL_BACK, material);
}

void applyFrontMaterial(const MaterialParams* material)
{
    if (material != nullptr)
        applyMaterial(GL_FRONT, *material);
}

void applyBackMaterial(const MaterialParams* material)
{
    if (material != nullptr)
        applyMaterial(GL_BACK, *material);
}

const MaterialParams* findMaterial(const std::wstring& name)
{
    for (const NamedMaterial& entry : kMaterials)
        if (name == entry.name)
            return &entry.params;
    return nullptr;
}

bool parseRegionColour(const std::wstring& text, float* colour)
{
    unsigned int rgb[3] = {0, 0, 0};
    if (std::swscanf(text.c_str(), L"#%2x%2x%2x", &rgb[0], &rgb[1], &rgb[2]) != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        colour[i] = static_cast<float>(rgb[i]) / 255.0f;
    return true;
}

void loadDisplayColours(DisplayColours& colours)
{
    commonConfigurator* configurator = getCommonConfigurator(L"gl", L"Glyphview", L"config");
    if (configurator == nullptr)
        return;
    const auto lookup = [configurator](const wchar_t* key) { return findMaterial(configurator->get(key, false)); };
    colours.face = lookup(L"Color.Face");
    colours.backFace = lookup(L"Color.BackFace");
    colours.wireFaceOn = lookup(L"Color.Wire.FaceOn");
    colours.backWireFaceOn = lookup(L"Color.BackWire.FaceOn");
    colours.wireFaceOff = lookup(L"Color.Wire.FaceOff");
    colours.backWireFaceOff = lookup(L"Color.BackWire.FaceOff");
    colours.pointFaceOn = lookup(L"Color.Point.FaceOn");
    colours.backPointFaceOn = lookup(L"Color.BackPoint.FaceOn");
    colours.pointFaceOff = lookup(L"Color.Point.FaceOff");
    colours.backPointFaceOff = lookup(L"Color.BackPoint.FaceOff");
    colours.baseMaterial = findMaterial(L"base_material");
    colours.textureFrontBase = findMaterial(L"texture_front_base_material");
    colours.textureBackBase = findMaterial(L"texture_back_base_material");
    // A colour text that does not match keeps black.
    parseRegionColour(configurator->get(L"Color.Region", false), colours.regionColour);
    parseRegionColour(configurator->get(L"Color.RegionPoint", false), colours.regionPointColour);
    configurator->release();
}

const DisplayColours& displayColours()
{
    static const DisplayColours colours = [] {
        DisplayColours loaded;
        loadDisplayColours(loaded);
        return loaded;
    }();
    return colours;
}
