#pragma once

// The browser: a Qt WebEngine view with the operations and events the rest
// of Kelvane uses, and the page document read and written through scripts
// that run in an isolated world.

#include "page/pagedocument.h"
#include "web/pagescripts.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWebEngineNewWindowRequest;
class QWebEngineView;
class QWebEngineProfile;
class BrowserPage;
class PageKeys;
struct FieldFocus;

// The answer of takeDocument: no document, an HTML document or another kind.
class DocumentSnapshot {
public:
    enum class Kind { None, Html, Other };

    static DocumentSnapshot none() { return {}; }
    static DocumentSnapshot fromParsed(const PageSnapshot &parsed);

    Kind kind() const { return kind_; }
    QString contentType() const { return contentType_; }
    // The HTML document, nullptr when there is none; throws KelvaneError
    // when the page is not an HTML document (an image, a PDF, plain text).
    HtmlDocument *html();

private:
    Kind kind_ = Kind::None;
    QString contentType_;
    HtmlDocument document_;
};

// True when a page at from may open to in a new window: what it could
// navigate to by itself.
bool MayOpen(const QUrl &from, const QUrl &to);

// What a fill wrote into the page: the values written at once (-1 when the
// page was another document by then), and the lists that awaited their
// options: written once these came, or left alone as several fit loosely.
struct WriteOutcome {
    int written = 0;
    QStringList matchedLate;
    QStringList ambiguousLate;

    int total() const { return written < 0 ? written : written + int(matchedLate.size()); }
};

// How long a waiting call gives the page's script to answer.
inline constexpr int ScriptTimeoutMs = 30000;
// Why address cannot be loaded ("Cannot open 'http://': no host"), nullopt
// when it can be tried.
std::optional<QString> CannotOpen(const QString &address);

class Browser : public QObject {
    Q_OBJECT
public:
    // Attaches to view, giving it a page of the shared persistent profile.
    explicit Browser(QWebEngineView *view, QObject *parent = nullptr);
    // The same on another profile (one from FreshProfile).
    Browser(QWebEngineView *view, QWebEngineProfile *profile, QObject *parent = nullptr);
    ~Browser() override;

    QWebEngineView *view() const { return view_; }

    // Loads address; one that cannot be loaded is refused with loadRefused.
    void Navigate(const QString &address);
    bool GoBack();    // false when there is no earlier page
    bool GoForward(); // false when there is no later page
    void Stop();
    // Address of the top-level page; empty before the first load.
    QString LocationURL() const;
    bool hasDocument() const { return hasDocument_; }
    // Shows the page a new-window request opened, in place of this one.
    void adopt(QWebEngineNewWindowRequest &request);
    // For the command-line tool: script dialogs are dismissed at once and no
    // pop-up window opens.
    void setHeadless(bool headless);
    // Script dialogs dismissed since the current page's load started.
    int dismissedDialogs() const;
    // Which fields the documents this browser reads list (the window's
    // "Fill choices"); text fields only until set.
    void setListing(Listing listing) { listing_ = listing; }
    Listing listing() const { return listing_; }
    // Number of top-level loads started so far: tells one page load from the next.
    int loadCount() const { return loadCount_; }
    // True from the start of a top-level load until its document completes.
    bool isLoading() const { return loading_; }
    // Keys the window's shortcuts take, also while the page has the focus.
    void setWindowKeys(const QList<QKeySequence> &keys);
    // Puts the keyboard into the first empty field of the filled form; not
    // while the user is typing into the page or another window is active.
    void focusEmptyField(const FieldFocus &focus);
    // True when a load the engine reports stopped at stoppedAt ended with
    // the page's navigation to the demo pages refused.
    bool wasRefused(const QUrl &stoppedAt) const;
    // Why a page's navigation to url was refused, for the status line.
    static QString DemoRefusal(const QUrl &url);

    using DocumentCallback = std::function<void(DocumentSnapshot &)>;
    using ApplyCallback = std::function<void(const WriteOutcome &outcome)>;
    // Reads the top-level document and calls done with it. Failures thrown
    // inside done go to the failure handler.
    void takeDocument(DocumentCallback done, const SnapshotReading &reading = {});
    // Writes the document's planned values into the live page. Lists that
    // await their options (FieldWrite::awaitOptions) after an earlier write
    // are planned again each time they change, until all are written or
    // ListWaitMs has passed; done then gets what was written.
    void apply(const HtmlDocument &document, ApplyCallback done = {},
               WriteScope scope = WriteScope::AllFields);

    // For the page loader: done gets the document, or nullopt when the
    // page's answer could not be read. done is never called when the page
    // gives no answer at all (it went first); the caller bounds the wait.
    using SnapshotCallback = std::function<void(std::optional<DocumentSnapshot>)>;
    void readDocument(SnapshotCallback done, const SnapshotReading &reading = {});
    // done gets whether the field watcher has seen fields it has not reported
    // yet; like readDocument, never called without an answer.
    void askFieldsPending(std::function<void(bool)> done);
    // For the page loader: counts the requests and timers of every page
    // loaded from now on, for askPageQuiet.
    void countPageActivity();
    // done gets whether the page is quiet: no request in flight nor ended
    // within graceMs, no timer of at most shortMs pending. False on a page
    // loaded before countPageActivity. Like readDocument, never called
    // without an answer.
    void askPageQuiet(int shortMs, int graceMs, std::function<void(bool)> done);

    // Waiting forms for tests (a local event loop); applyNow answers
    // WriteOutcome::total.
    DocumentSnapshot documentNow(int timeoutMs = ScriptTimeoutMs);
    int applyNow(const HtmlDocument &document, WriteScope scope = WriteScope::AllFields);

    // The persistent profile every browser shares (cookies kept between
    // runs), in the application-data location.
    static QWebEngineProfile *profile();
    // An off-the-record profile with the shared one's limits and demo pages:
    // its pages share no process with any other profile's.
    static std::unique_ptr<QWebEngineProfile> FreshProfile();
    // Empties the HTTP cache, the visited links and every browser's history.
    static void ClearCache();
    // Shows a failure raised inside an asynchronous callback in an error box.
    static void reportFailure(const QString &message);

signals:
    void beforeNavigate(const QUrl &url);
    void navigateComplete(const QString &url);
    // The address changed inside the document (a # link, history.pushState):
    // no load, the document stays.
    void addressChanged(const QString &url);
    // An address was refused: by Navigate, or a page's navigation to the demo
    // pages. reason says why, for the status line.
    void loadRefused(const QString &reason);
    // New fields came into the loaded page (its document or a frame's).
    void fieldsAdded();
    // topLevel (once per load, at its document's load event even while a
    // frame keeps loading), or a frame with its window name (nameKnown false
    // when the name could not be read).
    void documentComplete(bool topLevel, const QString &frameName, bool nameKnown);
    // Command 1: going forward possible; command 2: going back possible.
    void commandStateChange(int command, bool enable);
    void newWindow(const QUrl &url);
    // A new-window request for an address its page may not navigate to.
    void newWindowRefused(const QUrl &url);
    // A form of the page of load fromLoad was sent, and the page it led to
    // has loaded.
    void formSent(int fromLoad);

private:
    void onLoadStarted(const QUrl &url);
    void onMainFrameRequest(const QUrl &url);
    void beginLoad(const QUrl &url);
    void tellShownDocumentItIsLeaving();
    void onTopLevelReport();
    void reportSentForm(bool loaded);
    void onUrlChanged(const QUrl &url);
    void onLoadFinished(bool ok);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onFrameReport(const QString &payload);
    struct ApplyAnswer;
    static ApplyAnswer readApplyAnswer(const QVariant &answer);
    // The lists of one fill that await their options.
    struct ListWait {
        QString token; // of the document they are in
        WriteScope scope = WriteScope::AllFields;
        QList<FieldWrite> lists; // still awaiting
        WriteOutcome outcome;
        ApplyCallback done;
        bool planning = false; // a read and plan is on its way
        bool changedMeanwhile = false;
        bool timeUp = false;
    };
    // Runs the apply script, then the component writes it left; then gets
    // its answer, written counting both.
    void runWrites(const QString &token, const QList<FieldWrite> &writes, WriteScope scope, int run,
                   std::function<void(const ApplyAnswer &)> then);
    void awaitLists(int run, ListWait wait);
    void onListsChanged(int run);
    void planListsAgain(int run);
    void listsRead(int run, const std::optional<DocumentSnapshot> &snapshot);
    void listsWritten(int run, const QList<FieldWrite> &writes, int written);
    void listsPlanned(int run);
    void listTimeUp(int run);
    void endListWait(int run);
    void onNavigationRequest(QWebEnginePage::NavigationType type, bool isMainFrame);
    // True when the focus may be moved into the page.
    bool focusIsFree() const;
    void updateCommandState();
    // By default in the isolated world once the document is ready.
    void
    insertScript(const QString &name, const QString &source,
                 quint32 world = QWebEngineScript::ApplicationWorld,
                 QWebEngineScript::InjectionPoint injectionPoint = QWebEngineScript::DocumentReady);
    // Runs script in the isolated world and waits for its answer.
    QVariant evaluateNow(const QString &script, int timeoutMs = ScriptTimeoutMs);
    template <class F> static void guarded(F &&call);
    template <class F> void inEngineOrder(F &&call);

    QWebEngineView *view_;
    BrowserPage *page_;
    PageKeys *keys_;
    QString frameSecret_;
    bool hasDocument_ = false;
    bool headless_ = false;
    Listing listing_ = Listing::TextFields;
    int loadCount_ = 0;
    bool stopped_ = false;
    bool loading_ = false;
    int completedLoad_ = 0;                 // the last load its own document reported complete
    bool leavingUnconfirmed_ = false;       // the document shown before may still report
    std::optional<QUrl> announcedByEngine_; // a load the engine started, its request to come
    bool canGoBack_ = false;
    bool canGoForward_ = false;
    int sentFromLoad_ = -1; // load whose page sent a form, until the answer loads
    QUrl refusedUrl_;       // the last navigation to the demo pages refused in the main frame
    int lastRun_ = 0;       // numbers each fill, for the page's reports on its lists
    std::map<int, ListWait> listWaits_; // fills whose lists await their options, by run
};
