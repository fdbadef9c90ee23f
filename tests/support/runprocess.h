#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProcessOutcome {
    int exitCode = -1; // -1 when the process crashed or never finished
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end with `input` on its standard input.
ProcessOutcome RunProcess(const QString &program, const QStringList &args,
                          const QByteArray &input = {});
