#pragma once

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

namespace tinygltf {
struct Image;
}

namespace Ioxen {

// Pictures inside glTF documents. The registry keeps 8-bit red, green, blue
// with the first row at the bottom; glTF pictures are encoded PNG or JPEG
// files with the first row at the top.
namespace GltfImageCodec {

// The loader's picture callback (pictures given as data): decodes any depth and channel count into
// the registry's form (stored in image->image, component 3, bits 8). A picture
// that cannot be decoded, or that would pass the pixel budget user points to
// (a long long, lowered by every picture decoded), is left empty with a
// warning; the load goes on.
bool decode(tinygltf::Image* image, int index, std::string* error, std::string* warning, int width, int height,
            const unsigned char* bytes, int size, void* user);

// The same for pictures in buffer views, which decode leaves for after the
// load: the caller checks the view. budget: the pixels still allowed.
bool decodeBytes(tinygltf::Image& image, int index, std::string* warning, const unsigned char* bytes, int size,
                 long long& budget);

// The MIME type written for a picture named name: "image/jpeg" for ".jpg" and
// ".jpeg", else "image/png" (the only other type glTF readers accept).
std::string mimeTypeForName(const std::wstring& name);

// Encodes a registry picture as the file data of the MIME type; false when
// the picture is empty or cannot be encoded.
bool encode(const cv::Mat& picture, const std::string& mimeType, std::vector<unsigned char>& out);

} // namespace GltfImageCodec

} // namespace Ioxen
