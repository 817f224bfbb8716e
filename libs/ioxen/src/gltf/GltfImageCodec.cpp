#include "gltf/GltfImageCodec.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include "gltf/TinyGltf.h"

namespace Ioxen::GltfImageCodec {

namespace {

// A picture larger than this is not decoded: a tiny compressed file must not
// make the reader claim gigabytes.
constexpr long long kMaxPixels = 1LL << 26;

long long bigEndian32(const unsigned char* at) {
    return (static_cast<long long>(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
}

// The size a PNG header declares, or false when bytes are no PNG.
bool pngSize(const unsigned char* bytes, int size, long long& width, long long& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    width = bigEndian32(bytes + 16);
    height = bigEndian32(bytes + 20);
    return true;
}

// The size a JPEG frame header declares, or false when none is found.
bool jpegSize(const unsigned char* bytes, int size, long long& width, long long& height) {
    if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) return false;
    int at = 2;
    while (at + 9 < size) {
        if (bytes[at] != 0xff) return false;
        const int marker = bytes[at + 1];
        const int length = (bytes[at + 2] << 8) | bytes[at + 3];
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            height = (bytes[at + 5] << 8) | bytes[at + 6];
            width = (bytes[at + 7] << 8) | bytes[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

bool decode(tinygltf::Image* image, int index, std::string* /*error*/, std::string* warning, int /*width*/,
            int /*height*/, const unsigned char* bytes, int size, void* user) {
    // The loader hands a picture of a buffer view over without checking
    // that the view lies in its buffer: those are decoded after the load.
    if (image->bufferView >= 0) return true;
    long long spare = kMaxPixels * 2;
    return decodeBytes(*image, index, warning, bytes, size, user ? *static_cast<long long*>(user) : spare);
}

bool decodeBytes(tinygltf::Image& picture, int index, std::string* warning, const unsigned char* bytes, int size,
                 long long& budget) {
    tinygltf::Image* image = &picture;
    const auto skip = [&](const char* why) {
        if (warning) *warning += "image[" + std::to_string(index) + "] not decoded: " + why + "\n";
        image->image.clear();
        image->width = image->height = 0;
        return true;
    };
    if (!bytes || size <= 0) return skip("no data");
    long long w = 0, h = 0;
    if ((pngSize(bytes, size, w, h) || jpegSize(bytes, size, w, h)) && (w * h > kMaxPixels || w * h > budget))
        return skip("too large");
    cv::Mat decoded;
    try {
        const cv::Mat data(1, size, CV_8UC1, const_cast<unsigned char*>(bytes));
        decoded = cv::imdecode(data, cv::IMREAD_UNCHANGED);
        if (decoded.empty()) return skip("unknown or broken picture data");
        const long long pixels = static_cast<long long>(decoded.cols) * decoded.rows;
        if (pixels > kMaxPixels || pixels > budget) return skip("too large");
        budget -= pixels;
        // Depth first: 16-bit and float channels become bytes.
        if (decoded.depth() == CV_16U) decoded.convertTo(decoded, CV_8U, 1.0 / 257.0);
        else if (decoded.depth() == CV_32F || decoded.depth() == CV_64F) decoded.convertTo(decoded, CV_8U, 255.0);
        else if (decoded.depth() != CV_8U) decoded.convertTo(decoded, CV_8U);
        switch (decoded.channels()) {
        case 1: cv::cvtColor(decoded, decoded, cv::COLOR_GRAY2RGB); break;
        case 3: cv::cvtColor(decoded, decoded, cv::COLOR_BGR2RGB); break;
        case 4: cv::cvtColor(decoded, decoded, cv::COLOR_BGRA2RGB); break;
        default: return skip("unsupported channel count");
        }
        cv::flip(decoded, decoded, 0);
    } catch (const cv::Exception&) {
        return skip("decoder failure");
    } catch (const std::bad_alloc&) {
        return skip("out of memory");
    }
    const auto rowBytes = static_cast<std::size_t>(decoded.cols) * 3;
    image->image.resize(rowBytes * static_cast<std::size_t>(decoded.rows));
    for (int r = 0; r < decoded.rows; ++r)
        std::memcpy(image->image.data() + rowBytes * static_cast<std::size_t>(r), decoded.ptr(r), rowBytes);
    image->width = decoded.cols;
    image->height = decoded.rows;
    image->component = 3;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

std::string mimeTypeForName(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? name : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    if (extension == L"JPG" || extension == L"JPEG") return "image/jpeg";
    return "image/png";
}

bool encode(const cv::Mat& picture, const std::string& mimeType, std::vector<unsigned char>& out) {
    out.clear();
    if (picture.empty()) return false;
    try {
        cv::Mat file;
        switch (picture.channels()) {
        case 1: file = picture.clone(); break;
        case 3: cv::cvtColor(picture, file, cv::COLOR_RGB2BGR); break;
        case 4: cv::cvtColor(picture, file, cv::COLOR_RGBA2BGRA); break;
        default: return false;
        }
        if (file.depth() != CV_8U && file.depth() != CV_16U) file.convertTo(file, CV_8U);
        if (mimeType == "image/jpeg" && file.depth() != CV_8U) file.convertTo(file, CV_8U, 1.0 / 257.0);
        cv::flip(file, file, 0);
        return cv::imencode(mimeType == "image/jpeg" ? ".jpg" : ".png", file, out) && !out.empty();
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Ioxen::GltfImageCodec
