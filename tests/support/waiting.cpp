#include "support/waiting.h"

#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <vector>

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
        if (!QTest::qWaitFor([&] { return endedSlot() >= 0; }, int(remaining)))
            return false;
        const int slot = endedSlot();
        loads.finish(slot, running[slot].item);
        startNext(slot);
    }
    return true;
}

void GiveItTimeToHappen() {
    QTest::qWait(NothingHappensMs);
}
