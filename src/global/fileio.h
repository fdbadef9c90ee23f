#pragma once

// Whole-file reads and atomic writes with the failure's own text, shared by
// the data files, the submission logs and the settings file.

#include <QByteArray>
#include <QString>
#include <functional>

struct FileOutcome {
    bool ok = true;
    QString error;  // the failure's own text when !ok
    QString notice; // when ok: what the save changed besides the content

    static FileOutcome Failure(QString text) { return {false, std::move(text)}; }
};

// Who may read a saved file: a new file is always created owner-only (0600);
// an existing one keeps its mode, unless it holds secrets (passwords,
// personal data), when the group's and others' bits are dropped.
enum class FileAccess { KeepExisting, OwnerOnly };

// Replaces path with bytes through a temporary file and a rename, so a failed
// save keeps the old file whole.
FileOutcome SaveFileAtomically(const QString &path, const QByteArray &bytes,
                               FileAccess access = FileAccess::KeepExisting);

// Same, with the content made piece by piece: produce hands each piece to
// put, in order, and may stop early when put returns false (a failed write).
using PutPiece = std::function<bool(QByteArrayView)>;
FileOutcome SaveFileAtomically(const QString &path,
                               const std::function<void(const PutPiece &)> &produce,
                               FileAccess access = FileAccess::KeepExisting);

// Reads the whole file.
FileOutcome ReadWholeFile(const QString &path, QByteArray &bytes);

// The failure texts, naming the file by its full path.
QString OpenFailure(const QString &path, const QString &reason);
QString ReadFailure(const QString &path, const QString &reason);
QString WriteFailure(const QString &path, const QString &reason);
