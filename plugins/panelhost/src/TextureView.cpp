#include "TextureView.h"

#include "PanelhostApp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <charconv>

namespace {

std::string fixed6(float value)
{
    // "%f" of the "C" locale, whatever the user's locale.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

QRect toQRect(const FrameRect& r)
{
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

QColor figureColour(std::int32_t blue, std::int32_t green, std::int32_t red)
{
    return QColor(red & 0xFF, green & 0xFF, blue & 0xFF);
}

} // namespace

TextureView::TextureView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("textureView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

std::vector<TextureLineFigure>& TextureView::lineFigures()
{
    static std::vector<TextureLineFigure> figures;
    return figures;
}

std::vector<TextureLabelFigure>& TextureView::labelFigures()
{
    static std::vector<TextureLabelFigure> figures;
    return figures;
}

FrameRect TextureView::clientRect() const
{
    return {0, 0, width(), height()};
}

FrameRect TextureView::imageRect() const
{
    return {0, 0, texture_.width(), texture_.height()};
}

bool TextureView::setTextureImage(int w, int h, std::uint64_t, std::uint64_t bitsPerPixel,
                                  const unsigned char* pixels)
{
    std::vector<unsigned char> converted;
    if (!TextureGeometry::convertPixels(w, h, bitsPerPixel, pixels, converted))
        return false;
    // Plain copies ignore alpha, as the pane's drawing does.
    QImage image(converted.data(), w, h, w * 4, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    pixels_.swap(converted);
    texture_ = image;
    zoom_ = TextureGeometry::fitZoom(clientRect(), w, h);
    pan_ = {0, 0};
    fitPending_ = !isVisible();
    update();
    return true;
}

void TextureView::paintEvent(QPaintEvent*)
{
    const FrameRect client = clientRect();
    const int w = texture_.width();
    const int h = texture_.height();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!texture_.isNull()) {
        const TextureGeometry::Placement placed = TextureGeometry::place(client, w, h, pan_, zoom_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(toQRect(placed.destination), texture_, toQRect(placed.source));
    }
    for (const TextureLineFigure& figure : lineFigures()) {
        painter.setPen(QPen(figureColour(figure.c0, figure.c1, figure.c2), 1));
        for (std::size_t i = 0; i + 4 <= figure.points.size(); i += 4) {
            const TexturePoint a = TextureGeometry::textureToClient(client, w, h, pan_, zoom_, figure.points[i],
                                                                    1.0f - figure.points[i + 1]);
            const TexturePoint b = TextureGeometry::textureToClient(client, w, h, pan_, zoom_, figure.points[i + 2],
                                                                    1.0f - figure.points[i + 3]);
            painter.drawLine(a.x, a.y, b.x, b.y);
        }
    }
    const QFontMetrics metrics = painter.fontMetrics();
    for (const TextureLabelFigure& figure : labelFigures()) {
        const TexturePoint p =
            TextureGeometry::textureToClient(client, w, h, pan_, zoom_, figure.u, 1.0f - figure.v);
        const QString text = QString::fromStdWString(figure.text);
        // On the baseline, centred: a black shadow, then the colour above it.
        const int left = p.x - metrics.horizontalAdvance(text) / 2;
        painter.setPen(Qt::black);
        painter.drawText(QPoint(left + 1, p.y + 6), text);
        painter.setPen(figureColour(figure.c0, figure.c1, figure.c2));
        painter.drawText(QPoint(left, p.y + 5), text);
    }
}

void TextureView::fitIfPending()
{
    if (fitPending_ && isVisible() && !texture_.isNull()) {
        fitPending_ = false;
        zoom_ = TextureGeometry::fitZoom(clientRect(), texture_.width(), texture_.height());
        pan_ = {0, 0};
    }
}

void TextureView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitIfPending();
}

void TextureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitIfPending();
    zoom_ = TextureGeometry::clampZoom(clientRect(), imageRect(), zoom_);
    update();
}

void TextureView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!rect().contains(event->position().toPoint()))
        return;
    zoom_ *= event->angleDelta().y() > 0 ? 1.05f : 0.95f;
    // The wheel measures against the whole pane, caption included.
    const QWidget* pane = parentWidget();
    const FrameRect area = pane != nullptr ? FrameRect{0, 0, pane->width(), pane->height()} : clientRect();
    zoom_ = TextureGeometry::clampZoom(area, imageRect(), zoom_);
    const FrameRect scaled{0, 0, static_cast<int>(static_cast<float>(texture_.width()) * zoom_),
                           static_cast<int>(static_cast<float>(texture_.height()) * zoom_)};
    pan_ = TextureGeometry::clampPan(area, scaled, pan_);
    update();
}

void TextureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        const QPoint p = event->position().toPoint();
        drag_ = {p.x(), p.y()};
    }
    event->accept();
}

void TextureView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::MiddleButton) || drag_.x == -1) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    pan_.x -= p.x() - drag_.x;
    pan_.y -= p.y() - drag_.y;
    const FrameRect client = clientRect();
    zoom_ = TextureGeometry::clampZoom(client, imageRect(), zoom_);
    const FrameRect scaled{0, 0, static_cast<int>(static_cast<float>(texture_.width()) * zoom_),
                           static_cast<int>(static_cast<float>(texture_.height()) * zoom_)};
    pan_ = TextureGeometry::clampPan(client, scaled, pan_);
    drag_ = {p.x(), p.y()};
    repaint();
}

void TextureView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        drag_ = {-1, -1};
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (!rect().contains(p))
        return;
    float u = 0.0f, v = 0.0f;
    // Without an image there is nothing to pick.
    if (!TextureGeometry::pick(clientRect(), texture_.width(), texture_.height(), pan_, zoom_, p.x(), p.y(), u, v))
        return;
    if (PanelhostApp* app = PanelhostApp::instance())
        app->postEvent("TextureView::OnLButtonUp", "#current", "#current.locateTexture",
                       "L:N:" + fixed6(u) + ":" + fixed6(v));
}
