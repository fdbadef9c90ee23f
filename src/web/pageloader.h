#pragma once

// Loading pages headless, one after another, in one engine, and turning a
// loaded page into a site definition. Used by "kelvane-data parse" and
// "kelvane-data check".

#include "global/types.h"
#include "web/browser.h"

#include <QString>
#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineView;

inline constexpr int DefaultPageTimeoutSeconds = 30;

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

    // Loads address, waits for its top-level document (at most timeoutMs)
    // and reads it. A failed load, a time-out or a page that is not HTML
    // comes back with loaded false and the reason.
    PageLoad load(const QString &address, int timeoutMs);
    // Script dialogs dismissed in all the pages loaded so far.
    int dismissedDialogs() const { return dismissedDialogs_; }
    Browser &browser() { return *browser_; }

private:
    enum class Outcome { Pending, Finished, Failed };

    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void stopAndSettle();
    QString failedLoadReason();
    PageLoad loadPage(const QString &address, int timeoutMs);
    PageLoad readDocument(int timeoutMs);

    bool aborted_ = false;
    QString downloadType_; // content type of a page the engine would download
    std::unique_ptr<QWebEngineView> view_;
    std::unique_ptr<Browser> browser_;
    Outcome outcome_ = Outcome::Pending;
    QString failure_;
    int dismissedDialogs_ = 0;
};

// The site definition of a loaded page: name GetDomain(address), url the
// address, the merged field list of all forms with, for each field, its
// suggested value (or an empty one when `suggest` is false), and the login
// data of the first form that holds a password field.
TStringsite SiteFromPage(const QString &address, HtmlDocument &document, int category,
                         bool suggest);
