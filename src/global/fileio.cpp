/*
 * Builds failure texts that name the file by its full path, and saves files through QSaveFile,
 * which replaces the target only on commit. The byte-array save wraps the piece-by-piece one.
 * NewMode picks the file's permissions before any content is written. WriteAll keeps writing after
 * short writes, so a failure carries the system's reason.
 */
#include "global/fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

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
    // A missing file is not read-only.
    return info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

namespace {

// A short write sets no error; writing the rest again makes the system say
// why (a full disk, a file size limit) instead of "Unknown error".
bool WriteAll(QFileDevice &file, QByteArrayView piece) {
    while (!piece.isEmpty()) {
        const qint64 written = file.write(piece.data(), piece.size());
        // A write of 0 or -1 bytes ends the save as a failure.
        if (written <= 0)
            return false;
        piece = piece.sliced(written);
    }
    return true;
}

} // namespace

FileOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes, FileAccess access) {
    // The bytes are captured by reference, and produce runs before this call returns.
    return SaveFileAtomically(
        path, [&](const PutPiece &put) { put(bytes); }, access);
}

namespace {

constexpr QFileDevice::Permissions OwnerBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OthersBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;

// The mode the saved file gets; nullopt keeps the one QSaveFile copies from
// the old file.
std::optional<QFileDevice::Permissions> NewMode(const QFileInfo &info, FileAccess access) {
    // A new file gets 0600.
    if (!info.exists())
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // With any group or other bit set, only the owner bits are kept: 0644 becomes 0600, 0755
    // becomes 0700.
    if (access == FileAccess::OwnerOnly && (info.permissions() & OthersBits))
        return info.permissions() & OwnerBits;
    return std::nullopt;
}

} // namespace

FileOutcome SaveFileAtomically(const QString &path,
                               const std::function<void(const PutPiece &)> &produce,
                               FileAccess access) {
    const QFileInfo info(path);
    // Checked before QSaveFile creates its temporary file.
    if (ReadOnly(info))
        return FileOutcome::Failure(OpenFailure(path, QStringLiteral("The file is read-only.")));
    const bool existed = info.exists();
    const std::optional<QFileDevice::Permissions> mode = NewMode(info, access);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    // The mode is set on the temporary file before any content. cancelWriting leaves the target as
    // it was.
    if (mode && !file.setPermissions(*mode)) {
        file.cancelWriting();
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    }
    bool written = true;
    // After a failed write, later pieces are skipped, and put returns false so produce can stop.
    produce([&](QByteArrayView piece) {
        written = written && WriteAll(file, piece);
        return written;
    });
    if (!written) {
        // The reason is read before cancelWriting can change it.
        const QString reason = file.errorString();
        file.cancelWriting();
        return FileOutcome::Failure(WriteFailure(path, reason));
    }
    if (!file.commit())
        return FileOutcome::Failure(WriteFailure(path, file.errorString()));
    FileOutcome saved;
    // Only an existing file whose mode NewMode narrowed gets the notice.
    if (mode && existed)
        saved.notice = QStringLiteral("\"%1\" could be read by other users; it is now readable "
                                      "by you only.")
                           .arg(info.fileName());
    return saved;
}

FileOutcome ReadWholeFile(const QString &path, QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    bytes = file.readAll();
    // A failed read is caught through the file's error state.
    if (file.error() != QFileDevice::NoError)
        return FileOutcome::Failure(ReadFailure(path, file.errorString()));
    return {};
}
