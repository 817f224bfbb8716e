#pragma once

// The texture pane's picture: a command's texture image, zoomed with the
// wheel and panned with the middle button, with the command's line and label
// figures drawn over it; a left click hands the texture coordinate under the
// cursor to the current command. UI thread only.

#include "TextureGeometry.h"

#include <panelport/TextureFigure.h>

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

class TextureView : public QWidget {
    Q_OBJECT
public:
    explicit TextureView(QWidget* parent = nullptr);

    // The figures every paint draws; exchanged by the window functions.
    static std::vector<TextureLineFigure>& lineFigures();
    static std::vector<TextureLabelFigure>& labelFigures();

    // Replaces the image and fits it into the pane; false (old image, zoom and
    // pan kept) when no image can be made of the pixels.
    bool setTextureImage(int width, int height, std::uint64_t planes, std::uint64_t bitsPerPixel,
                         const unsigned char* pixels);

    float zoom() const { return zoom_; }
    TexturePoint pan() const { return pan_; }
    QSize imageSize() const { return texture_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FrameRect clientRect() const;
    FrameRect imageRect() const;
    void fitIfPending();

    float zoom_ = 0.0f;
    QImage texture_;
    std::vector<unsigned char> pixels_;
    TexturePoint drag_{-1, -1};
    TexturePoint pan_{0, 0};
    // A new image arrived while the pane had no size of its own yet: it is
    // fitted again once the pane has been laid out.
    bool fitPending_ = false;
};
