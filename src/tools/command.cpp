/*
 * Writes bytes to stdout via QFile; failing to open, write all or flush returns false.
 */
#include "tools/command.h"

#include <QFile>
#include <cstdio>

bool WriteStdout(const QByteArray &bytes) {
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() &&
           out.flush();
}
