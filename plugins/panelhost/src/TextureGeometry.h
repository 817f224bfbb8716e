#pragma once

// Placement arithmetic of the texture pane: where the zoomed and panned image
// lands in the client area, which part of it is visible, where a texture
// coordinate lies on screen and the reverse for a pick, the limits of zoom
// and pan, and the conversion of a command's pixels into the shown image.
// Rectangles are left, top, right, bottom; integer halves truncate toward
// zero and float results are truncated, in single precision throughout.

#include "FrameGeometry.h"

#include <cstdint>
#include <vector>

struct TexturePoint {
    int x = 0;
    int y = 0;
};

class TextureGeometry {
public:
    static int width(const FrameRect& r) { return r.right - r.left; }
    static int height(const FrameRect& r) { return r.bottom - r.top; }

    static FrameRect scaledRect(const FrameRect& image, float zoom);
    static FrameRect destinationRect(const FrameRect& client, const FrameRect& scaled, TexturePoint pan);
    static FrameRect sourceRect(const FrameRect& destination, const FrameRect& image, const FrameRect& scaled,
                                TexturePoint pan, float zoom);
    static FrameRect widenDestination(const FrameRect& destination, const FrameRect& source, float zoom);
    // vFlipped is 1 - v.
    static TexturePoint textureToClient(const FrameRect& client, int imageWidth, int imageHeight, TexturePoint pan,
                                        float zoom, float u, float vFlipped);
    static float clampZoom(const FrameRect& area, const FrameRect& image, float zoom);
    static TexturePoint clampPan(const FrameRect& area, const FrameRect& scaled, TexturePoint pan);
    // The zoom that fits a new image into the client area, limited.
    static float fitZoom(const FrameRect& client, int imageWidth, int imageHeight);

    // The painted rectangles of the image.
    struct Placement {
        FrameRect destination;
        FrameRect source;
    };
    static Placement place(const FrameRect& client, int imageWidth, int imageHeight, TexturePoint pan, float zoom);

    // Texture coordinate (u, v) under a client point; false when the image
    // covers no area (nothing to pick).
    static bool pick(const FrameRect& client, int imageWidth, int imageHeight, TexturePoint pan, float zoom, int x,
                     int y, float& u, float& v);

    // The image from a command's pixels: w * h source pixels of 3 bytes
    // (24 bits) or 4 bytes (other values), rows directly after one another,
    // become 32-bit pixels (byte 2, byte 1, byte 0, alpha) with the rows in
    // reverse order; alpha is 255 for 3-byte pixels. False, with out left
    // alone, for an empty or unreasonably large image.
    static bool convertPixels(int w, int h, std::uint64_t bitsPerPixel, const unsigned char* pixels,
                              std::vector<unsigned char>& out);
};
