#pragma once

// Several file writes made as one change: when one fails, the files written
// before it get their old content back, so a site or profile is never left
// in some logs and not in others.

#include "global/fileio.h"

#include <QList>
#include <QString>
#include <functional>

class FileBatch {
public:
    // A step that replaces or removes `path`; its failure is said after
    // `failurePrefix` ("Cannot save log data. ").
    void add(const QString &path, std::function<FileOutcome()> write, const QString &failurePrefix);

    // Runs the steps in order and stops at the first failure, after putting
    // back what the steps before it changed. The outcome's error is the
    // message for the user; its notice gathers the steps' notices.
    FileOutcome run();

private:
    struct Step {
        QString path;
        std::function<FileOutcome()> write;
        QString failurePrefix;
    };
    struct Before {
        QString path;
        bool existed = false;
        QByteArray bytes;
    };

    static QString PutBack(const QList<Before> &changed);

    QList<Step> steps_;
};

// A step's write that removes a file; a missing file is no failure.
FileOutcome RemoveFile(const QString &path);
