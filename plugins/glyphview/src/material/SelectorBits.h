#pragma once

#include "material/DisplayColours.h"

// Shared by the selectors: view-mode bits they read and the fixed dark back
// material of the dark-back bit.
namespace DrawTools::SelectorBits {

constexpr int kFaceBit = 0x1;
constexpr int kWireBit = 0x2;
constexpr int kDarkBackBit = 0x40;

inline const MaterialParams kDarkBack{{0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, 10,
                                      {0, 0, 0, 0}};

// Front X, back Y.
inline void frontBack(const MaterialParams* front, const MaterialParams* back)
{
    applyFrontMaterial(front);
    applyBackMaterial(back);
}

} // namespace DrawTools::SelectorBits
