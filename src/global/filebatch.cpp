/*
 * Runs queued file writes in order and puts back the earlier ones when a later one fails. Before
 * each step's write, run reads the old bytes of its file, or notes that it was missing, so that
 * PutBack can restore those files newest first. Steps stay queued after run.
 */
#include "global/filebatch.h"

#include <QFile>
#include <QFileInfo>

void FileBatch::add(const QString &path, std::function<FileOutcome()> write,
                    const QString &failurePrefix) {
    steps_.append({path, std::move(write), failurePrefix});
}

FileOutcome FileBatch::run() {
    QList<Before> changed;
    FileOutcome done;
    for (const Step &step : steps_) {
        // The snapshot comes before the write. A file that did not exist is removed again when
        // putting back.
        Before before{step.path, QFileInfo::exists(step.path), {}};
        FileOutcome outcome;
        if (before.existed)
            outcome = ReadWholeFile(step.path, before.bytes);
        // A failed read of the old content stops the batch before this step writes.
        if (outcome.ok)
            outcome = step.write();
        // The failing step is not in changed, so its own file is not put back.
        if (!outcome.ok)
            return FileOutcome::Failure(step.failurePrefix + outcome.error + PutBack(changed));
        changed.append(before);
        if (!outcome.notice.isEmpty())
            done.notice +=
                (done.notice.isEmpty() ? QString() : QStringLiteral(" ")) + outcome.notice;
    }
    return done;
}

// Empty when every file is back as it was; else what could not be put back.
QString FileBatch::PutBack(const QList<Before> &changed) {
    QString failures;
    // Newest first, so a path written twice ends with the content it had before the first write.
    for (auto before = changed.crbegin(); before != changed.crend(); ++before) {
        const FileOutcome outcome = before->existed
                                        ? SaveFileAtomically(before->path, before->bytes)
                                        : RemoveFile(before->path);
        if (!outcome.ok)
            failures += QStringLiteral(" Putting back \"%1\" failed too: %2")
                            .arg(QFileInfo(before->path).absoluteFilePath(), outcome.error);
    }
    return failures;
}

FileOutcome RemoveFile(const QString &path) {
    QFile file(path);
    if (!file.exists() || file.remove())
        return {};
    return FileOutcome::Failure(file.errorString());
}
