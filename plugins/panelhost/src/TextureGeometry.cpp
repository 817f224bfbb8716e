#include "TextureGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

bool empty(const FrameRect& r)
{
    return TextureGeometry::width(r) == 0 || TextureGeometry::height(r) == 0;
}

// One axis of destinationRect: left edge and extent.
void placeAxis(int client, int scaled, int pan, int& start, int& extent)
{
    if (scaled > client) {
        start = 0;
        extent = client;
    } else {
        start = (client - scaled) / 2 - pan;
        extent = scaled;
    }
}

} // namespace

FrameRect TextureGeometry::scaledRect(const FrameRect& image, float zoom)
{
    if (empty(image))
        return image;
    return {0, 0, static_cast<int>(static_cast<float>(width(image)) * zoom),
            static_cast<int>(static_cast<float>(height(image)) * zoom)};
}

FrameRect TextureGeometry::destinationRect(const FrameRect& client, const FrameRect& scaled, TexturePoint pan)
{
    if (empty(client) || empty(scaled))
        return scaled;
    int left = 0, extentX = 0, top = 0, extentY = 0;
    placeAxis(width(client), width(scaled), pan.x, left, extentX);
    placeAxis(height(client), height(scaled), pan.y, top, extentY);
    return {left, top, left + extentX, top + extentY};
}

FrameRect TextureGeometry::sourceRect(const FrameRect& destination, const FrameRect& image, const FrameRect& scaled,
                                      TexturePoint pan, float zoom)
{
    if (empty(destination) || empty(image))
        return destination;
    float cx = static_cast<float>(width(image) / 2);
    float cy = static_cast<float>(height(image) / 2);
    const float rx = static_cast<float>(width(destination)) / static_cast<float>(width(scaled));
    const float ry = static_cast<float>(height(destination)) / static_cast<float>(height(scaled));
    float hw = 0.0f, hh = 0.0f;
    if (rx < 1.0f) {
        cx += static_cast<float>(pan.x) / zoom;
        hw = std::ceil(static_cast<float>(width(image)) * 0.5f * rx);
    } else {
        hw = static_cast<float>(width(image) / 2);
    }
    if (ry < 1.0f) {
        cy += static_cast<float>(pan.y) / zoom;
        hh = std::ceil(static_cast<float>(height(image)) * 0.5f * ry);
    } else {
        hh = static_cast<float>(height(image) / 2);
    }
    return {static_cast<int>(cx - hw), static_cast<int>(cy - hh), static_cast<int>(cx + hw),
            static_cast<int>(cy + hh)};
}

FrameRect TextureGeometry::widenDestination(const FrameRect& destination, const FrameRect& source, float zoom)
{
    const float sw = static_cast<float>(width(source)) * zoom;
    const float sh = static_cast<float>(height(source)) * zoom;
    const float dx = sw > static_cast<float>(width(destination)) ? (sw - static_cast<float>(width(destination))) * 0.5f
                                                                  : 0.0f;
    const float dy = sh > static_cast<float>(height(destination))
                         ? (sh - static_cast<float>(height(destination))) * 0.5f
                         : 0.0f;
    return {static_cast<int>(static_cast<float>(destination.left) - dx),
            static_cast<int>(static_cast<float>(destination.top) - dy),
            static_cast<int>(static_cast<float>(destination.right) + dx),
            static_cast<int>(static_cast<float>(destination.bottom) + dy)};
}

TexturePoint TextureGeometry::textureToClient(const FrameRect& client, int imageWidth, int imageHeight,
                                              TexturePoint pan, float zoom, float u, float vFlipped)
{
    const float sw = static_cast<float>(imageWidth) * zoom;
    const float sh = static_cast<float>(imageHeight) * zoom;
    const float x = static_cast<float>(width(client) / 2) - sw / 2.0f - static_cast<float>(pan.x) + u * sw;
    const float y = static_cast<float>(height(client) / 2) - sh / 2.0f - static_cast<float>(pan.y) + vFlipped * sh;
    return {static_cast<int>(x), static_cast<int>(y)};
}

float TextureGeometry::clampZoom(const FrameRect& area, const FrameRect& image, float zoom)
{
    // An image without width has no lower limit of its own.
    const float lower = width(image) != 0
                            ? std::min(static_cast<float>(width(area)) / static_cast<float>(width(image)), 1.0f)
                            : 1.0f;
    zoom = std::max(zoom, lower);
    return std::min(zoom, 10.0f);
}

TexturePoint TextureGeometry::clampPan(const FrameRect& area, const FrameRect& scaled, TexturePoint pan)
{
    const int limitX = std::abs((width(area) - width(scaled)) / 2) + 2;
    const int limitY = std::abs((height(area) - height(scaled)) / 2) + 2;
    return {std::clamp(pan.x, -limitX, limitX), std::clamp(pan.y, -limitY, limitY)};
}

float TextureGeometry::fitZoom(const FrameRect& client, int imageWidth, int imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return 1.0f;
    float zoom = 0.0f;
    const float clientAspect = height(client) != 0
                                   ? static_cast<float>(width(client)) / static_cast<float>(height(client))
                                   : std::numeric_limits<float>::infinity();
    if (clientAspect > static_cast<float>(imageWidth) / static_cast<float>(imageHeight))
        zoom = static_cast<float>(height(client)) / static_cast<float>(imageHeight);
    else
        zoom = static_cast<float>(width(client)) / static_cast<float>(imageWidth);
    return clampZoom(client, {0, 0, imageWidth, imageHeight}, zoom);
}

TextureGeometry::Placement TextureGeometry::place(const FrameRect& client, int imageWidth, int imageHeight,
                                                  TexturePoint pan, float zoom)
{
    const FrameRect image{0, 0, imageWidth, imageHeight};
    const FrameRect scaled = scaledRect(image, zoom);
    Placement out;
    out.destination = destinationRect(client, scaled, pan);
    out.source = sourceRect(out.destination, image, scaled, pan, zoom);
    out.destination = widenDestination(out.destination, out.source, zoom);
    return out;
}

bool TextureGeometry::pick(const FrameRect& client, int imageWidth, int imageHeight, TexturePoint pan, float zoom,
                           int x, int y, float& u, float& v)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    const Placement p = place(client, imageWidth, imageHeight, pan, zoom);
    if (empty(p.destination))
        return false;
    const float fx = static_cast<float>(x - p.destination.left) / static_cast<float>(width(p.destination));
    const float fy = static_cast<float>(y - p.destination.top) / static_cast<float>(height(p.destination));
    u = (fx * static_cast<float>(width(p.source)) + static_cast<float>(p.source.left)) /
        static_cast<float>(imageWidth);
    v = 1.0f - (fy * static_cast<float>(height(p.source)) + static_cast<float>(p.source.top)) /
                   static_cast<float>(imageHeight);
    return true;
}

bool TextureGeometry::convertPixels(int w, int h, std::uint64_t bitsPerPixel, const unsigned char* pixels,
                                    std::vector<unsigned char>& out)
{
    if (w <= 0 || h <= 0 || pixels == nullptr)
        return false;
    // Kept within what an image of the toolkit can hold.
    constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;
    const std::uint64_t count = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    if (count > kMaxPixels || w > 32767 || h > 32767)
        return false;
    const std::size_t source = bitsPerPixel == 24 ? 3 : 4;
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(static_cast<std::size_t>(count) * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * source;
    for (int i = 0; i < h; ++i) {
        const unsigned char* from = pixels + static_cast<std::size_t>(h - 1 - i) * rowBytes;
        unsigned char* to = buffer.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x, from += source, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = source == 3 ? 255 : from[3];
        }
    }
    out.swap(buffer);
    return true;
}
