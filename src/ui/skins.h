#pragma once

#include <QString>
#include <QStringList>

// Skins are Qt style sheets in a folder: "NAME.qss" (packed) or
// "NAME/skin.qss" with its images (unpacked).
inline constexpr const char *SkinsFolderName = "Skins";

// Names of every skin in the folder, alphabetically; a missing folder has none.
QStringList ListSkins(const QString &folder);

// Reads a skin's style sheet with url() paths made absolute, so the images
// of an unpacked skin are found from any working folder. Throws KelvaneError
// when the skin cannot be read.
QString LoadSkin(const QString &folder, const QString &name);

// Applies a skin to the whole application; an empty name restores the plain look.
void ApplySkin(const QString &folder, const QString &name);
