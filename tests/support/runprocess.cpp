/*
 * Runs a program, closes its input after writing, waits up to 60 seconds and returns its code and
 * outputs; failed waits fail the test yet still return.
 */
#include "runprocess.h"

#include <QProcess>
#include <gtest/gtest.h>

ProcessOutcome RunProcess(const QString &program, const QStringList &args,
                          const QByteArray &input) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}
