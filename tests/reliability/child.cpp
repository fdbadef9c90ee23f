/*
 * Starts a helper program with fork and execv, with its standard output and standard error each
 * sent to a pipe, so a test can read its output as lines and decide when to kill it. Output bytes
 * collect in pending_ and move to lines_ one whole line at a time. wait() reaps the child,
 * collects any output still buffered and then drains standard error into errors_. The destructor
 * kills and reaps a child that was never waited for.
 */
#include "child.h"

#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads until end of file or a read error, so it returns only once every write end of the pipe is
// closed; wait() calls it after waitpid.
QByteArray DrainAll(int fd) {
    QByteArray all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, n);
    return all;
}

} // namespace

Child::Child(const QString &program, const QStringList &args) {
    int out[2], err[2];
    // On failure pid_ stays -1, so started() is false and wait() returns -1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return;
    // The argument bytes are built before fork, so the child only has to call dup2, execv and
    // _exit.
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString &arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    // O_CLOEXEC closes the original pipe ends at exec, but the dup2 copies on descriptors 1 and 2
    // do not carry the flag and stay open. If execv fails, the child exits with 127, which wait()
    // then returns.
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

Child::~Child() {
    if (pid_ > 0 && !ended_) {
        kill();
        wait();
    }
    if (out_ >= 0)
        ::close(out_);
    if (err_ >= 0)
        ::close(err_);
}

void Child::readAvailable(int timeoutMs) {
    pollfd fd{out_, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return;
    char buffer[256];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0)
        return;
    pending_.append(buffer, n);
    qsizetype end;
    // Only complete lines move to lines_; a trailing partial line stays in pending_ until its
    // newline arrives.
    while ((end = pending_.indexOf('\n')) >= 0) {
        lines_.append(pending_.left(end));
        pending_.remove(0, end + 1);
    }
}

bool Child::waitForLine(const QByteArray &line, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!lines_.contains(line)) {
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0)
            return false;
        pollfd fd{out_, POLLIN, 0};
        if (::poll(&fd, 1, int(left)) > 0 && (fd.revents & POLLIN) == 0)
            return false; // closed: the child ended
        readAvailable(0);
    }
    return true;
}

QList<QByteArray> Child::lines() {
    pollfd fd{out_, POLLIN, 0};
    while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
        const qsizetype before = lines_.size() + pending_.size();
        readAvailable(0);
        // Stops when a read added nothing, so a descriptor that stays readable cannot loop
        // forever.
        if (lines_.size() + pending_.size() == before)
            break;
    }
    return lines_;
}

void Child::kill() {
    if (pid_ > 0 && !ended_)
        ::kill(pid_, SIGKILL);
}

int Child::wait() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    lines();
    errors_ = DrainAll(err_);
    // A child killed by kill() gives -9 (SIGKILL), and one that exited with status 3 gives 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
