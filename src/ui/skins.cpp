/*
 * Finds and loads the Qt style sheets used as skins. A skin is either NAME.qss or a folder NAME
 * that holds skin.qss, and the folder form wins when both exist. ListSkins gives the names in
 * case-insensitive order, each listed once. LoadSkin reads one sheet and rewrites its relative
 * url() references against the sheet's own folder. ApplySkin sets the result on the whole
 * application, or clears the style sheet when the name is empty.
 */
#include "ui/skins.h"

#include "global/report.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
const QString PackedSuffix = QStringLiteral(".qss");
const QString UnpackedSheet = QStringLiteral("skin.qss");

QString SheetPath(const QDir &skins, const QString &name) {
    if (QFileInfo(skins.filePath(name)).isDir())
        return skins.filePath(name + "/" + UnpackedSheet);
    return skins.filePath(name + PackedSuffix);
}

// url(images/x.png) -> url("/abs/Skins/NAME/images/x.png"); resources and
// absolute paths stay as they are.
QString AbsoluteUrls(const QString &sheet, const QDir &base) {
    // The quotes around the target are optional, and the lazy capture stops before a closing quote
    // or parenthesis.
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*["']?([^"')]+?)["']?\s*\))"));
    QString out;
    qsizetype last = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const auto match = it.next();
        const QString target = match.captured(1);
        out += sheet.mid(last, match.capturedStart() - last);
        if (target.startsWith(':') || QDir::isAbsolutePath(target))
            out += match.captured(0);
        else
            out += QStringLiteral("url(\"%1\")").arg(base.absoluteFilePath(target));
        last = match.capturedEnd();
    }
    return out + sheet.mid(last);
}
} // namespace

QStringList ListSkins(const QString &folder) {
    const QDir skins(folder);
    QStringList names;
    for (const QFileInfo &entry :
         skins.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && QFileInfo::exists(entry.filePath() + "/" + UnpackedSheet))
            names.append(entry.fileName());
        // Case-sensitive, as LoadSkin opens NAME.qss: "Amber.QSS" is not a skin.
        else if (entry.isFile() && entry.fileName().endsWith(PackedSuffix))
            names.append(entry.fileName().chopped(PackedSuffix.size()));
    }
    // A folder skin and a .qss file with the same name give the same entry, so duplicates are
    // removed after sorting.
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), order);
    names.removeDuplicates();
    return names;
}

QString LoadSkin(const QString &folder, const QString &name) {
    const QString path = SheetPath(QDir(folder), name);
    QFile file(path);
    // A missing or unreadable sheet throws KelvaneError, with the absolute path in native
    // separators.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw KelvaneError(QStringLiteral("Cannot read %1: %2")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                    file.errorString()));
    // The sheet is decoded as UTF-8. The base folder is the one holding the sheet: for a packed
    // skin that is the skins folder itself, and for a folder skin it is NAME.
    return AbsoluteUrls(QString::fromUtf8(file.readAll()), QFileInfo(path).absoluteDir());
}

void ApplySkin(const QString &folder, const QString &name) {
    // An empty name clears any skin without touching the folder.
    const QString sheet = name.isEmpty() ? QString() : LoadSkin(folder, name);
    qApp->setStyleSheet(sheet);
}
