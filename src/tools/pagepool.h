#pragma once

// Loads many pages at once, each in its own page of the one engine profile,
// and hands their outcomes on in input order whatever order they finish in.

#include "web/pageloader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

inline constexpr int DefaultJobs = 4;

class PagePool {
public:
    // Each page's document lists as listing says.
    PagePool(int jobs, const PageWait &wait, Listing listing);
    ~PagePool();

    // Called once per address, in input order. The page behind it is already
    // closed or showing the next address.
    using Consumer = std::function<void(qsizetype index, PageLoad &page)>;

    // Loads every address, reporting progress on standard error.
    void run(const QStringList &addresses, const Consumer &consume);

private:
    struct Slot {
        std::unique_ptr<PageLoader> loader;
        qsizetype index = -1; // of the address it loads
        QObject queue;        // its queued start goes with it
    };

    void startNext(Slot &slot);
    void onDone(Slot &slot);
    void deliverReady(const Consumer &consume);
    // "k of n pages done, f failed, about s s left: address", as each ends.
    void printProgress(const QString &address) const;

    int jobs_;
    PageWait wait_;
    Listing listing_;
    QStringList addresses_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::map<qsizetype, PageLoad> ready_; // finished, waiting for an earlier page
    qsizetype next_ = 0;
    qsizetype delivered_ = 0;
    qsizetype finished_ = 0;
    qsizetype failed_ = 0;
    QElapsedTimer clock_;
};
