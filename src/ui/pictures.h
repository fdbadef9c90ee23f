#pragma once

#include <QIcon>
#include <QPixmap>

// The artwork Kelvane draws itself: pictures of the square buttons, the
// product logo and the About box background.
enum class ButtonPicture { GoToSite, PreviousSite, NextSite, Fill, FillLogin, MarkDone };

QIcon ButtonIcon(ButtonPicture picture);
QPixmap LogoPixmap(int size);
QPixmap AboutBackground(const QSize &size);
