/*
 * Turns stop signals into a call on the event loop through a socket pair. The signal handler only
 * writes one byte, one of the few calls allowed inside a handler. A QSocketNotifier on the other
 * end wakes the event loop, reads the byte and calls `close` there.
 */
#include "app/stopsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Stays -1 until socketpair succeeds. If it fails, no handler is installed and the signals keep
// their default action.
int wakeSockets[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeSockets[0], &byte, 1);
}
} // namespace

void CloseOnStopSignals(std::function<void()> close) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeSockets) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(wakeSockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [close = std::move(close)] {
        char byte;
        // Draining the byte stops the notifier from firing again for the same signal.
        [[maybe_unused]] const ssize_t read = ::read(wakeSockets[1], &byte, 1);
        close();
    });
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
