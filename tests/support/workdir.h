#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary working folder for one test; the process's current
// directory points into it until destruction.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString &path);
// Writes the bytes, making the file's folder first; false when it cannot.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);
