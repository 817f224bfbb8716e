#include "SingleLayerImage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <opencv2/core.hpp>

namespace Pixelry {

ImgObjectI::~ImgObjectI() = default;

ImgObjectI* SingleLayerImage::clone() const {
    try {
        auto* copy = new SingleLayerImage(m_manager);
        copy->m_id = m_id;
        copy->m_pixels = m_pixels.clone();
        copy->m_name = m_name;
        return copy;
    } catch (...) {
        return nullptr;
    }
}

bool SingleLayerImage::setMatrix(const cv::Mat& matrix) {
    try {
        cv::Mat copy = matrix.clone();
        m_pixels = copy;
        return true;
    } catch (...) {
        return false;
    }
}

bool SingleLayerImage::pixelAt(double u, double v, float* values, int& channels) const {
    if (m_pixels.empty() || m_pixels.dims != 2 || !std::isfinite(u) || !std::isfinite(v)) return false;
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0) return false;
    channels = m_pixels.channels();
    if (channels > 4) return false;
    const int col = std::min(static_cast<int>(u * m_pixels.cols), m_pixels.cols - 1);
    const int row = std::min(static_cast<int>(v * m_pixels.rows), m_pixels.rows - 1);
    double scale = 1.0;
    switch (m_pixels.depth()) {
    case CV_8U: scale = 1.0 / 255.0; break;
    case CV_8S: scale = 1.0 / 127.0; break;
    case CV_16U: scale = 1.0 / 65535.0; break;
    case CV_16S: scale = 1.0 / 32767.0; break;
    default: break;  // 32-bit integers and floating point as they are
    }
    // Read through a double view of the pixel so every depth is handled once.
    cv::Mat pixel;
    m_pixels(cv::Rect(col, row, 1, 1)).convertTo(pixel, CV_64F, scale);
    const double* p = pixel.ptr<double>(0);
    for (int c = 0; c < channels; ++c) values[c] = static_cast<float>(p[c]);
    return true;
}

bool SingleLayerImage::getColorAt(double u, double v, float* out) const {
    if (!out) return false;
    float values[4] = {0.f, 0.f, 0.f, 1.f};
    int channels = 0;
    if (!pixelAt(u, v, values, channels)) return false;
    if (channels == 1) {
        values[1] = values[2] = values[0];
    } else if (channels == 2) {
        values[2] = 0.f;
    }
    if (channels < 4) values[3] = 1.f;
    for (int c = 0; c < 4; ++c) out[c] = values[c];
    return true;
}

bool SingleLayerImage::sampleValue(double u, double v, float* values) const {
    if (!values) return false;
    float tmp[4];
    int channels = 0;
    if (!pixelAt(u, v, tmp, channels)) return false;
    for (int c = 0; c < channels; ++c) values[c] = tmp[c];
    return true;
}

} // namespace Pixelry
