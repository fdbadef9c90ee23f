/*
 * Provides the button icons from SVG resources compiled into the program, and paints the logo and
 * the About box background in code. The logo is drawn on a 100-unit grid scaled to the requested
 * size. The background is a vertical gradient with three translucent wave shapes over it.
 */
#include "ui/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
// Gives the resource base name. A value not listed in the switch gives an empty name, so the path
// becomes ":/icons/.svg".
QString IconFile(ButtonPicture picture) {
    switch (picture) {
    case ButtonPicture::GoToSite:
        return "goto-site";
    case ButtonPicture::PreviousSite:
        return "previous-site";
    case ButtonPicture::NextSite:
        return "next-site";
    case ButtonPicture::Fill:
        return "fill";
    case ButtonPicture::FillLogin:
        return "fill-login";
    case ButtonPicture::MarkDone:
        return "mark-done";
    case ButtonPicture::MoveUp:
        return "go-up";
    case ButtonPicture::MoveDown:
        return "go-down";
    }
    return {};
}
} // namespace

QIcon ButtonIcon(ButtonPicture picture) {
    // The icons are vector art in a static library: registered on first use.
    Q_INIT_RESOURCE(icons);
    return QIcon(":/icons/" + IconFile(picture) + ".svg");
}

QPixmap LogoPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below lie on a 0 to 100 grid. For size 48, the scale is 0.48, so the disc at
    // 4,4 sized 92 covers about 2 to 46 pixels.
    p.scale(size / 100.0, size / 100.0);
    QRadialGradient disc(QPointF(38, 34), 70);
    disc.setColorAt(0, QColor(0x6f, 0xa8, 0xf0));
    disc.setColorAt(1, QColor(0x0b, 0x2e, 0x8a));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(4, 4, 92, 92));
    // The round caps and joins at width 12 keep the stroke ends smooth at any scale.
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(34, 24), QPointF(34, 76));
    p.drawPolyline(QPolygonF({QPointF(70, 24), QPointF(40, 50), QPointF(70, 76)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xc8, 0x3d));
    p.drawEllipse(QRectF(66, 62, 18, 18));
    return pixmap;
}

QPixmap AboutBackground(const QSize &size) {
    // The pixmap is not cleared first, because the gradient fills the whole rectangle.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, Qt::white);
    sky.setColorAt(1, QColor(0xe6, 0xef, 0xfb));
    p.fillRect(pixmap.rect(), sky);
    p.setPen(Qt::NoPen);
    // Each wave sits 9 pixels higher than the last, with alpha 40, 60 and 80. For a height of 200,
    // the bases are at 188, 179 and 170. Each path closes along the bottom edge, so it is filled
    // down to the bottom.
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
