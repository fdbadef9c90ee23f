#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString FullPath(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QString OpenFailure(const QString &path, const QString &reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(FullPath(path), reason);
}

QString ReadFailure(const QString &path, const QString &reason) {
    return QStringLiteral("Cannot read file \"%1\". %2").arg(FullPath(path), reason);
}

QString WriteFailure(const QString &path, const QString &reason) {
    return QStringLiteral("Cannot write file \"%1\". %2").arg(FullPath(path), reason);
}

FileOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes) {
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileOutcome::Failure(WriteFailure(path, reason));
    }
    if (!file.commit())
        return FileOutcome::Failure(WriteFailure(path, file.errorString()));
    return {};
}

FileOutcome ReadWholeFile(const QString &path, QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileOutcome::Failure(ReadFailure(path, file.errorString()));
    return {};
}
