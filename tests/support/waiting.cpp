#include "support/waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

// Runs the event loop until stop() holds or the deadline passes; each round
// sleeps only until the next event.
void RunEventsUntil(const std::function<bool()> &stop, QDeadlineTimer deadline) {
    QTimer wake; // an event at the deadline, so that the last round ends
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    while (!stop() && !deadline.hasExpired()) {
        if (!deadline.isForever() && !wake.isActive())
            wake.start(int(deadline.remainingTime()));
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        // As QTest::qWaitFor: objects deleted later are gone before each check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
    // Asked once more after the wait, a condition that acts would act twice.
    bool held = false;
    RunEventsUntil([&] { return held = done(); }, QDeadlineTimer(timeoutMs));
    return held;
}

bool LoadSideBySide(qsizetype count, int parallel, const SideBySideLoads &loads, int timeoutMs) {
    struct Slot {
        qsizetype item = -1; // -1 once the items have run out
        QDeadlineTimer deadline;
    };
    std::vector<Slot> running(std::min<qsizetype>(std::max(parallel, 1), count));
    qsizetype next = 0;
    const auto startNext = [&](int slot) {
        running[slot] = {next < count ? next++ : -1, QDeadlineTimer(timeoutMs)};
        if (running[slot].item >= 0)
            loads.start(slot, running[slot].item);
    };
    const auto endedSlot = [&] {
        for (int slot = 0; slot < int(running.size()); ++slot)
            if (running[slot].item >= 0 && loads.ended(slot))
                return slot;
        return -1;
    };
    const auto firstDeadline = [&] {
        qint64 remaining = -1;
        for (const Slot &slot : running)
            if (slot.item >= 0 && (remaining < 0 || slot.deadline.remainingTime() < remaining))
                remaining = slot.deadline.remainingTime();
        return remaining;
    };
    for (int slot = 0; slot < int(running.size()); ++slot)
        startNext(slot);
    for (qint64 remaining = firstDeadline(); remaining >= 0; remaining = firstDeadline()) {
        if (!WaitFor([&] { return endedSlot() >= 0; }, int(remaining)))
            return false;
        const int slot = endedSlot();
        loads.finish(slot, running[slot].item);
        startNext(slot);
    }
    return true;
}

void GiveItTimeToHappen() {
    RunEventsUntil([] { return false; }, QDeadlineTimer(NothingHappensMs));
}
