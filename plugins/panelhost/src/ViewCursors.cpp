#include "ViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

// Black strokes with a white rim, readable on any model colour.
void stroke(QPainter& painter, const QPainterPath& path)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

QPainterPath arrowHead(QPointF tip, QPointF direction)
{
    const QPointF side(-direction.y(), direction.x());
    QPainterPath path;
    path.moveTo(tip - direction * 5 + side * 4);
    path.lineTo(tip);
    path.lineTo(tip - direction * 5 - side * 4);
    return path;
}

QPixmap picture(int number)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(16, 16);
    QPainterPath path;
    switch (number) {
    case ViewCursors::kPan:
        // Four arrows from the centre.
        path.moveTo(16, 3);
        path.lineTo(16, 29);
        path.moveTo(3, 16);
        path.lineTo(29, 16);
        path.addPath(arrowHead({16, 3}, {0, -1}));
        path.addPath(arrowHead({16, 29}, {0, 1}));
        path.addPath(arrowHead({3, 16}, {-1, 0}));
        path.addPath(arrowHead({29, 16}, {1, 0}));
        break;
    case ViewCursors::kZoomIn:
    case ViewCursors::kZoomOut:
        // A magnifier with plus or minus.
        path.addEllipse(QPointF(13, 13), 9, 9);
        path.moveTo(20, 20);
        path.lineTo(29, 29);
        path.moveTo(9, 13);
        path.lineTo(17, 13);
        if (number == ViewCursors::kZoomIn) {
            path.moveTo(13, 9);
            path.lineTo(13, 17);
        }
        break;
    case ViewCursors::kRotate:
        // A circular arrow.
        path.arcMoveTo(QRectF(5, 5, 22, 22), 100);
        path.arcTo(QRectF(5, 5, 22, 22), 100, 290);
        path.addPath(arrowHead(path.currentPosition(), {0.9, -0.45}));
        break;
    default:
        return QPixmap();
    }
    stroke(painter, path);
    return pixmap;
}

} // namespace

bool ViewCursors::cursor(int number, QCursor& out)
{
    switch (number) {
    case 1: out = QCursor(Qt::ArrowCursor); return true;
    case 2: out = QCursor(Qt::PointingHandCursor); return true;
    case 3: out = QCursor(Qt::WaitCursor); return true;
    default: break;
    }
    const QPixmap pixmap = picture(number);
    if (pixmap.isNull())
        return false;
    // The magnifiers point with the centre of their lens.
    const bool lens = number == kZoomIn || number == kZoomOut;
    out = QCursor(pixmap, lens ? 13 : 16, lens ? 13 : 16);
    return true;
}
