#include "global/fileio.h"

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

// A file without its owner's write permission counts as read-only even for
// a user the system would let write anyway: replacing it would defeat the
// point of marking it.
bool ReadOnly(const QFileInfo &info) {
    return info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

namespace {

// A short write sets no error; writing the rest again makes the system say
// why (a full disk, a file size limit) instead of "Unknown error".
bool WriteAll(QFileDevice &file, QByteArrayView piece) {
    while (!piece.isEmpty()) {
        const qint64 written = file.write(piece.data(), piece.size());
        if (written <= 0)
            return false;
        piece = piece.sliced(written);
    }
    return true;
}

} // namespace

FileOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes) {
    return SaveFileAtomically(path, [&](const PutPiece &put) { put(bytes); });
}

FileOutcome SaveFileAtomically(const QString &path,
                               const std::function<void(const PutPiece &)> &produce) {
    const QFileInfo info(path);
    if (ReadOnly(info))
        return FileOutcome::Failure(OpenFailure(path, QStringLiteral("The file is read-only.")));
    const bool isNew = !info.exists();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    }
    bool written = true;
    produce([&](QByteArrayView piece) {
        written = written && WriteAll(file, piece);
        return written;
    });
    if (!written) {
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
