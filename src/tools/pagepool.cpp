/*
 * Loads a list of addresses with a bounded set of page loaders and hands the outcomes on in input
 * order. run creates at most jobs slots, starts each on the next address, then spins a local event
 * loop. Each finished load is parked in ready_ under its index, and deliverReady passes entries to
 * the consumer only while the next index in order is present.
 */
#include "tools/pagepool.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <cstdio>

PagePool::PagePool(int jobs, const PageWait &wait, Listing listing)
    : jobs_(std::max(jobs, 1)), wait_(wait), listing_(listing) {}

PagePool::~PagePool() = default;

void PagePool::run(const QStringList &addresses, const Consumer &consume) {
    addresses_ = addresses;
    next_ = delivered_ = finished_ = failed_ = 0;
    ready_.clear();
    clock_.start();
    // No more slots than addresses; an empty list creates none, and the loop below ends at once.
    const qsizetype pages = std::min<qsizetype>(jobs_, addresses.size());
    while (qsizetype(slots_.size()) < pages) {
        auto slot = std::make_unique<Slot>();
        slot->loader = std::make_unique<PageLoader>();
        slot->loader->browser().setListing(listing_);
        Slot *raw = slot.get();
        // The raw pointer stays valid because each Slot lives on the heap and only its unique_ptr
        // moves into the vector.
        slot->loader->whenDone = [this, raw] { onDone(*raw); };
        slots_.push_back(std::move(slot));
    }
    for (const auto &slot : slots_)
        startNext(*slot);
    // Outcomes are handed on from here, not from inside the engine's signals.
    QEventLoop loop;
    // Runs until every address has been delivered, not merely finished, since some may still wait
    // in ready_ for an earlier one.
    while (delivered_ < addresses_.size()) {
        deliverReady(consume);
        if (delivered_ < addresses_.size())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Pages stay open no longer than the run.
    slots_.clear();
}

void PagePool::startNext(Slot &slot) {
    if (next_ >= addresses_.size())
        return;
    // next_ is shared by all slots, so each index is handed out exactly once.
    slot.index = next_++;
    slot.loader->start(addresses_[slot.index], wait_);
}

void PagePool::onDone(Slot &slot) {
    PageLoad page = slot.loader->take();
    ++finished_;
    failed_ += page.loaded ? 0 : 1;
    ready_.emplace(slot.index, std::move(page));
    printProgress(addresses_[slot.index]);
    // The next load starts once the engine has finished telling of this one.
    if (next_ < addresses_.size())
        QTimer::singleShot(0, &slot.queue, [this, &slot] { startNext(slot); });
}

void PagePool::deliverReady(const Consumer &consume) {
    // For example, with 1 and 2 finished but 0 still loading, nothing is delivered; once 0
    // arrives, 0, 1 and 2 go out in one call.
    for (auto it = ready_.find(delivered_); it != ready_.end(); it = ready_.find(delivered_)) {
        consume(delivered_, it->second);
        ready_.erase(it);
        ++delivered_;
    }
}

void PagePool::printProgress(const QString &address) const {
    const qsizetype total = addresses_.size();
    QString line =
        QStringLiteral("%1 of %2 pages done, %3 failed").arg(finished_).arg(total).arg(failed_);
    if (finished_ < total) {
        // finished_ is at least 1 here. For example, 10 s elapsed with 4 of 10 done gives 2.5 s
        // per page, so about 15 s left.
        const double perPage = double(clock_.elapsed()) / double(finished_) / 1000.0;
        line += QStringLiteral(", about %1 s left")
                    .arg(std::lround(perPage * double(total - finished_)));
    }
    std::fprintf(stderr, "kelvane-data: %s: %s\n", line.toLocal8Bit().constData(),
                 address.toLocal8Bit().constData());
}
