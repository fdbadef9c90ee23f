#pragma once

// Loading pages headless, one after another, in one engine. Used by
// "kelvane-data parse" and "kelvane-data check".

#include "web/browser.h"

#include <QDeadlineTimer>
#include <QString>
#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineView;

inline constexpr int DefaultPageTimeoutSeconds = 30;
// Long enough to see a form that a page's script renders a moment after the
// load (the watcher reports 250 ms after the last new field).
inline constexpr int DefaultSettleMs = 1000;

// How long a load may take, and how long the loaded page must go without a
// new field before it is read.
struct PageWait {
    int timeoutMs = DefaultPageTimeoutSeconds * 1000;
    int settleMs = DefaultSettleMs;
};

// The outcome of one load: the page's document, or why there is none.
struct PageLoad {
    bool loaded = false;
    QString failure; // why, when not loaded
    DocumentSnapshot snapshot;

    // The HTML document of a loaded page; nullptr when there is none.
    HtmlDocument *html();
};

// One engine view for the whole run; pages share the browser's profile.
class PageLoader {
public:
    PageLoader();
    ~PageLoader();

    // Loads address, waits for its top-level document and for its fields to
    // settle (all within wait.timeoutMs) and reads it. A failed load, a
    // time-out or a page that is not HTML comes back with loaded false and
    // the reason; fields still coming at the time-out do not fail the load.
    PageLoad load(const QString &address, const PageWait &wait);
    // Script dialogs dismissed in all the pages loaded so far.
    int dismissedDialogs() const { return dismissedDialogs_; }
    Browser &browser() { return *browser_; }

private:
    enum class Outcome { Pending, Finished, Failed };

    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void stopAndSettle();
    void waitForFieldsToSettle(int settleMs, QDeadlineTimer deadline);
    QString failedLoadReason();
    PageLoad loadPage(const QString &address, const PageWait &wait);
    PageLoad readDocument(int timeoutMs);

    bool aborted_ = false;
    QString downloadType_; // content type of a page the engine would download
    std::unique_ptr<QWebEngineView> view_;
    std::unique_ptr<Browser> browser_;
    Outcome outcome_ = Outcome::Pending;
    QString failure_;
    int dismissedDialogs_ = 0;
};
