#pragma once

#include <string>

#include <opencv2/core/mat.hpp>

#include <pixelry/ImgObjectI.h>
#include <pixelry/PixelryExport.h>

namespace Pixelry {

// A single-layer image: one pixel matrix with an id in its manager and a name.
class PIXELRY_EXPORT ImageI : public ImgObjectI {
public:
    // The pixel matrix. The returned header shares the image's pixels.
    virtual cv::Mat getMatrix() const = 0;
    // Replaces the pixels by a copy of matrix; false when the copy fails.
    virtual bool setMatrix(const cv::Mat& matrix) = 0;
    // True when the image holds no pixels.
    virtual bool isEmpty() const = 0;

    // The colour at normalised coordinates (u, v) in [0, 1], u along the
    // columns and v along the rows: four channel values scaled to [0, 1]
    // (a grey image repeats its value, a missing alpha is 1). False outside
    // the image or when it is empty; out is then not written.
    virtual bool getColorAt(double u, double v, float* out) const = 0;
    // The channel values at (u, v), one float per channel scaled to [0, 1].
    virtual bool sampleValue(double u, double v, float* values) const = 0;

    // Prepares a new copy for use; 0 on success.
    virtual int setUp() = 0;

    virtual const std::wstring& getName() const = 0;
    virtual void setName(const std::wstring& name) = 0;
};

} // namespace Pixelry
