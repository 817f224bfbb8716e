#pragma once

#include <pixelry/ImageI.h>

namespace Pixelry {

class ImageManagerI;

class SingleLayerImage final : public ImageI {
public:
    explicit SingleLayerImage(ImageManagerI* manager) : m_manager(manager) {}

    int getID() const override { return m_id; }
    int getType() const override { return 0; }
    ImgObjectI* clone() const override;

    cv::Mat getMatrix() const override { return m_pixels; }
    bool setMatrix(const cv::Mat& matrix) override;
    bool isEmpty() const override { return m_pixels.empty(); }
    bool getColorAt(double u, double v, float* out) const override;
    bool sampleValue(double u, double v, float* values) const override;
    int setUp() override { return 0; }
    const std::wstring& getName() const override { return m_name; }
    void setName(const std::wstring& name) override { m_name = name; }

    void setID(int id) { m_id = id; }
    ImageManagerI* manager() const { return m_manager; }

private:
    // Channel values of the pixel nearest to (u, v), scaled to [0, 1].
    bool pixelAt(double u, double v, float* values, int& channels) const;

    ImageManagerI* m_manager;
    int m_id = -1;
    cv::Mat m_pixels;
    std::wstring m_name;
};

} // namespace Pixelry
