#pragma once

#include "material/MaterialParams.h"

#include <string>

// The materials and region colours of the display, read once from the
// configuration ("gl", "Glyphview", "config") at load. An entry is null when
// its key is missing or names no material of the table.
struct DisplayColours {
    const MaterialParams* face = nullptr;
    const MaterialParams* backFace = nullptr;
    const MaterialParams* wireFaceOn = nullptr;
    const MaterialParams* backWireFaceOn = nullptr;
    const MaterialParams* wireFaceOff = nullptr;
    const MaterialParams* backWireFaceOff = nullptr;
    const MaterialParams* pointFaceOn = nullptr;
    const MaterialParams* backPointFaceOn = nullptr;
    const MaterialParams* pointFaceOff = nullptr;
    const MaterialParams* backPointFaceOff = nullptr;
    const MaterialParams* baseMaterial = nullptr;
    const MaterialParams* textureFrontBase = nullptr;
    const MaterialParams* textureBackBase = nullptr;
    float regionColour[3] = {0, 0, 0};
    float regionPointColour[3] = {0, 0, 0};
};

// The process-wide record (filled on first use).
const DisplayColours& displayColours();
// Fills the record from the configuration.
void loadDisplayColours(DisplayColours& colours);
// The named material of the built-in table (exact, case-sensitive), or null.
const MaterialParams* findMaterial(const std::wstring& name);
// "#rrggbb" to three floats in 0..1; false (colour unchanged) when the text
// does not match.
bool parseRegionColour(const std::wstring& text, float* colour);
