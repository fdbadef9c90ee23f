#pragma once

#include <QIcon>
#include <QPixmap>

// Kelvane's artwork: the buttons' icons (SVG in icons.qrc, see docs/icons.md),
// the product logo and the About box background.
enum class ButtonPicture {
    GoToSite,
    PreviousSite,
    NextSite,
    Fill,
    FillLogin,
    MarkDone,
    MoveUp,
    MoveDown
};

QIcon ButtonIcon(ButtonPicture picture);
QPixmap LogoPixmap(int size);
QPixmap AboutBackground(const QSize &size);
