#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
constexpr int IconSize = 64;

const QColor Ink(0x1f, 0x4e, 0x8c);
const QColor Accent(0x2e, 0x9b, 0x5f);
const QColor Warm(0xe0, 0x8a, 0x1e);

QPen Stroke(const QColor &colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawArrow(QPainter &p, bool right) {
    QPainterPath arrow;
    arrow.moveTo(12, 26);
    arrow.lineTo(34, 26);
    arrow.lineTo(34, 14);
    arrow.lineTo(54, 32);
    arrow.lineTo(34, 50);
    arrow.lineTo(34, 38);
    arrow.lineTo(12, 38);
    arrow.closeSubpath();
    if (!right)
        arrow = QTransform(-1, 0, 0, 1, IconSize, 0).map(arrow);
    p.setPen(Stroke(Ink.darker(130), 2));
    p.setBrush(Ink);
    p.drawPath(arrow);
}

void DrawGlobe(QPainter &p) {
    p.setPen(Stroke(Ink, 3));
    p.setBrush(QColor(0xd8, 0xe8, 0xf8));
    p.drawEllipse(QRectF(8, 8, 40, 40));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(20, 8, 16, 40));
    p.drawLine(QPointF(8, 28), QPointF(48, 28));
    p.setPen(Stroke(Warm, 5));
    p.drawLine(QPointF(40, 40), QPointF(56, 56));
    p.drawLine(QPointF(56, 56), QPointF(56, 44));
    p.drawLine(QPointF(56, 56), QPointF(44, 56));
}

void DrawPencil(QPainter &p) {
    p.setPen(Stroke(Ink.darker(130), 2));
    p.setBrush(QColor(0xf2, 0xf4, 0xf8));
    p.drawRoundedRect(QRectF(8, 10, 34, 44), 3, 3);
    p.setPen(Stroke(QColor(0x9a, 0xa6, 0xb6), 2));
    for (int y = 20; y <= 44; y += 8)
        p.drawLine(14, y, 32, y);
    QPainterPath pencil;
    pencil.moveTo(50, 12);
    pencil.lineTo(58, 20);
    pencil.lineTo(34, 44);
    pencil.lineTo(24, 48);
    pencil.lineTo(28, 38);
    pencil.closeSubpath();
    p.setPen(Stroke(Warm.darker(140), 2));
    p.setBrush(Warm);
    p.drawPath(pencil);
}

void DrawKey(QPainter &p) {
    p.setPen(Stroke(QColor(0x8a, 0x6d, 0x12), 3));
    p.setBrush(QColor(0xf2, 0xc9, 0x3a));
    p.drawEllipse(QRectF(6, 18, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 26, 10, 10));
    p.setPen(Stroke(QColor(0x8a, 0x6d, 0x12), 6));
    p.drawLine(QPointF(32, 31), QPointF(58, 31));
    p.drawLine(QPointF(50, 31), QPointF(50, 42));
    p.drawLine(QPointF(57, 31), QPointF(57, 40));
}

void DrawCheck(QPainter &p) {
    p.setPen(Stroke(Accent.darker(130), 3));
    p.setBrush(QColor(0xdc, 0xf3, 0xe4));
    p.drawEllipse(QRectF(6, 6, 52, 52));
    p.setPen(Stroke(Accent, 8));
    p.drawPolyline(QPolygonF({QPointF(18, 33), QPointF(28, 43), QPointF(46, 21)}));
}
} // namespace

QIcon ButtonIcon(ButtonPicture picture) {
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ButtonPicture::GoToSite:
        DrawGlobe(p);
        break;
    case ButtonPicture::PreviousSite:
        DrawArrow(p, false);
        break;
    case ButtonPicture::NextSite:
        DrawArrow(p, true);
        break;
    case ButtonPicture::Fill:
        DrawPencil(p);
        break;
    case ButtonPicture::FillLogin:
        DrawKey(p);
        break;
    case ButtonPicture::MarkDone:
        DrawCheck(p);
        break;
    }
    return QIcon(pixmap);
}

QPixmap LogoPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    QRadialGradient disc(QPointF(38, 34), 70);
    disc.setColorAt(0, QColor(0x6f, 0xa8, 0xf0));
    disc.setColorAt(1, QColor(0x0b, 0x2e, 0x8a));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(4, 4, 92, 92));
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(34, 24), QPointF(34, 76));
    p.drawPolyline(QPolygonF({QPointF(70, 24), QPointF(40, 50), QPointF(70, 76)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xc8, 0x3d));
    p.drawEllipse(QRectF(66, 62, 18, 18));
    return pixmap;
}

QPixmap AboutBackground(const QSize &size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, Qt::white);
    sky.setColorAt(1, QColor(0xe6, 0xef, 0xfb));
    p.fillRect(pixmap.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave;
        const qreal base = size.height() - 12 - i * 9;
        wave.moveTo(0, base);
        wave.cubicTo(size.width() * 0.3, base - 18, size.width() * 0.6, base + 14, size.width(),
                     base - 6);
        wave.lineTo(size.width(), size.height());
        wave.lineTo(0, size.height());
        p.setBrush(QColor(0x3a, 0x7b, 0xd5, 40 + i * 20));
        p.drawPath(wave);
    }
    return pixmap;
}
