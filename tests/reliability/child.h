#pragma once

// A helper program run in the test's working folder, with its standard
// output read line by line and its standard error kept, so a test can kill
// it at a chosen moment.

#include <QByteArray>
#include <QStringList>
#include <sys/types.h>

class Child {
public:
    Child(const QString &program, const QStringList &args);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return pid_ > 0; }
    // Waits until the child printed this line; false on exit or timeout.
    bool waitForLine(const QByteArray &line, int timeoutMs);
    // Lines printed so far, read without waiting.
    QList<QByteArray> lines();
    void kill();
    // Waits for the end; the exit code, or -signal when killed.
    int wait();
    // Everything the child wrote to standard error (after wait()).
    QByteArray errors() const { return errors_; }

private:
    void readAvailable(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    QByteArray pending_;
    QList<QByteArray> lines_;
    QByteArray errors_;
    bool ended_ = false;
};
