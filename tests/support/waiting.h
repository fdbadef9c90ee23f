#pragma once

// Waiting in tests: for the event a check needs, never a fixed time, except
// in the one helper for checks that something does not happen.

#include <QtGlobal>
#include <functional>

// Runs the event loop until done() holds, at most timeoutMs; true when it
// holds. QTest::qWaitFor sleeps between its rounds of events, and the
// browser engine, which does its work in many small steps through the event
// loop, then takes seconds for a page it loads in milliseconds: this loop
// sleeps only while no event is due.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = 5000);

// Loads running side by side, in slots: start begins an item's load in a
// slot, ended tells when that load is over, and finish then checks it (one
// finish at a time, outside the engine's signals) before the slot takes
// the next item.
struct SideBySideLoads {
    std::function<void(int slot, qsizetype item)> start;
    std::function<bool(int slot)> ended;
    std::function<void(int slot, qsizetype item)> finish;
};
// Loads items 0 .. count-1, `parallel` at a time; false when a load
// did not end within timeoutMs of its start.
bool LoadSideBySide(qsizetype count, int parallel, const SideBySideLoads &loads, int timeoutMs);

// How long a check that something does not happen gives it to happen.
inline constexpr int NothingHappensMs = 500;

// For a check that something does not happen, where no event can tell that
// it will not: lets events run for NothingHappensMs.
void GiveItTimeToHappen();
