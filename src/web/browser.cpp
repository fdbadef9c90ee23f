#include "web/browser.h"

#include "global/demoaddress.h"
#include "global/report.h"
#include "page/formfiller.h"
#include "web/demoscheme.h"
#include "web/pagekeys.h"
#include "web/pagescripts.h"
#include "web/popupwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// A page that opens this many script dialogs within BurstMs is offered a stop.
constexpr int BurstDialogs = 3;
constexpr qint64 BurstMs = 5000;

} // namespace

// A page's script dialogs (alert, confirm, prompt). Headless, each is
// dismissed at once and counted. Shown, each goes through the message-box
// seam, and a page that keeps opening them may be stopped until its next load:
// otherwise an endless alert() loop leaves no way out.
class ScriptDialogs {
public:
    bool headless = false;
    int dismissed = 0;

    void reset() {
        dismissed = 0;
        stopped_ = false;
        recent_.clear();
    }
    // True when the dialog may be shown; counts it as dismissed otherwise.
    bool allow() {
        if (!headless && !stopped_)
            return true;
        ++dismissed;
        return false;
    }
    // After a dialog was shown: offers the stop at a burst of them.
    void shown() {
        if (!clock_.isValid())
            clock_.start();
        const qint64 now = clock_.elapsed();
        recent_.append(now);
        while (now - recent_.first() > BurstMs)
            recent_.removeFirst();
        if (recent_.size() < BurstDialogs)
            return;
        recent_.clear();
        stopped_ = Report(ReportKind::Confirmation,
                          QStringLiteral("This page keeps opening dialog boxes. Stop its dialog "
                                         "boxes until the page is loaded again?"));
    }

private:
    bool stopped_ = false;
    QElapsedTimer clock_;
    QList<qint64> recent_;
};

// Documents announce their completion on the console, prefixed with a
// secret only the isolated world knows, so a page cannot fake the message.
class BrowserPage : public QWebEnginePage {
public:
    BrowserPage(QWebEngineProfile *profile, QString secret, QObject *parent)
        : QWebEnginePage(profile, parent), secret_(std::move(secret)) {}
    ~BrowserPage() override { closing_ = true; }

    // Runs the script in the world; its answer reaches done unless the page
    // is closing: the engine then answers every pending script with nothing,
    // from inside this page's destructor, when the windows that asked may be
    // half destroyed already.
    void run(const QString &script, quint32 world, std::function<void(const QVariant &)> done) {
        runJavaScript(script, world, [this, done = std::move(done)](const QVariant &answer) {
            if (!closing_)
                done(answer);
        });
    }

    std::function<void(const QString &)> onFrameReport;
    std::function<void(NavigationType, bool)> onNavigationRequest;
    std::function<void(const QUrl &, bool mainFrame)> onNavigationRefused;
    ScriptDialogs dialogs;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
        if (OpensDemoFromOutside(url, type)) {
            if (onNavigationRefused)
                onNavigationRefused(url, isMainFrame);
            return false;
        }
        if (onNavigationRequest)
            onNavigationRequest(type, isMainFrame);
        // The base class emits navigationRequested, which starts the load
        // the engine itself does not announce while a frame is loading.
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

    void javaScriptAlert(const QUrl &, const QString &message) override {
        if (!dialogs.allow())
            return;
        Report(ReportKind::Plain, message);
        dialogs.shown();
    }
    bool javaScriptConfirm(const QUrl &, const QString &message) override {
        if (!dialogs.allow())
            return false;
        const bool yes = Report(ReportKind::Confirmation, message);
        dialogs.shown();
        return yes;
    }
    bool javaScriptPrompt(const QUrl &, const QString &message, const QString &initial,
                          QString *result) override {
        if (!dialogs.allow())
            return false;
        const std::optional<QString> answer =
            CurrentReporter().prompt(QCoreApplication::applicationName(), message, initial);
        dialogs.shown();
        if (answer)
            *result = *answer;
        return answer.has_value();
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int line, const QString &source) override {
        if (message.startsWith(secret_)) {
            if (onFrameReport)
                onFrameReport(message.mid(secret_.size()));
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    static bool IsDemoAddress(const QUrl &url) { return url.scheme() == QLatin1String(DemoScheme); }
    // The demo pages are the program's own, as a browser's internal pages
    // are: the user goes there (an address, history, a reload) and so do the
    // demo pages' own links and forms, but no web page, frame or server's
    // redirect sends anyone there.
    bool OpensDemoFromOutside(const QUrl &url, NavigationType type) const {
        const bool byUser = type == NavigationTypeTyped || type == NavigationTypeBackForward ||
                            type == NavigationTypeReload;
        const bool byDemoPage = IsDemoAddress(this->url()) && type != NavigationTypeRedirect;
        return IsDemoAddress(url) && !byUser && !byDemoPage;
    }

    QString secret_;
    bool closing_ = false;
};

namespace {

QList<Browser *> &liveBrowsers() {
    static QList<Browser *> browsers;
    return browsers;
}

void SetUpProfile(QWebEngineProfile *profile) {
    // PDF documents show in the browser rather than vanish as downloads.
    profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    // A local page reads no other local file and reaches no server: the
    // data files lie beside the pages a user may open.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    InstallDemoScheme(profile);
}

bool IsWebAddress(const QUrl &url) {
    return url.scheme() == u"http" || url.scheme() == u"https";
}

// Addresses the engine takes without a word and never loads.
bool NeedsHost(const QUrl &url) {
    static const QStringList schemes = {"http", "https", "ftp", "ws", "wss"};
    return schemes.contains(url.scheme()) && url.host().isEmpty();
}

} // namespace

// The engine keeps a page to the addresses it may navigate to, but a new
// window's address is loaded by us, so the same rule is applied here: web
// pages open web addresses, a local file other local files (never the web),
// and nothing opens data:, javascript: or the engine's own pages.
bool MayOpen(const QUrl &from, const QUrl &to) {
    if (!to.isValid() || to.isEmpty())
        return false;
    if (IsWebAddress(to))
        return !from.isLocalFile();
    return to.isLocalFile() && from.isLocalFile();
}

std::optional<QString> CannotOpen(const QString &address) {
    const QUrl url = QUrl::fromUserInput(address);
    QString reason;
    if (address.trimmed().isEmpty())
        reason = QStringLiteral("no address");
    else if (!url.isValid())
        reason = QStringLiteral("not a web address");
    else if (NeedsHost(url))
        reason = QStringLiteral("no host");
    else
        return std::nullopt;
    return QStringLiteral("Cannot open '%1': %2").arg(address, reason);
}

DocumentSnapshot DocumentSnapshot::fromParsed(const PageSnapshot &parsed) {
    DocumentSnapshot snapshot;
    snapshot.kind_ = parsed.isHtml ? Kind::Html : Kind::Other;
    snapshot.contentType_ = parsed.contentType;
    snapshot.document_ = parsed.document;
    return snapshot;
}

HtmlDocument *DocumentSnapshot::html() {
    switch (kind_) {
    case Kind::None:
        return nullptr;
    case Kind::Html:
        return &document_;
    case Kind::Other:
        break;
    }
    const QString type = contentType_.isEmpty() ? QStringLiteral("unknown") : contentType_;
    throw KelvaneError(
        QStringLiteral("The current page is not an HTML document (its type is %1), so it has no "
                       "forms to read or fill.")
            .arg(type));
}

Browser::Browser(QWebEngineView *view, QObject *parent) : Browser(view, profile(), parent) {}

Browser::Browser(QWebEngineView *view, QWebEngineProfile *profile, QObject *parent)
    : QObject(parent), view_(view),
      frameSecret_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    page_ = new BrowserPage(profile, frameSecret_, view_);
    page_->onFrameReport = [this](const QString &payload) {
        inEngineOrder([this, payload] { onFrameReport(payload); });
    };
    page_->onNavigationRequest = [this](QWebEnginePage::NavigationType type, bool isMainFrame) {
        onNavigationRequest(type, isMainFrame);
    };
    page_->onNavigationRefused = [this](const QUrl &url, bool mainFrame) {
        if (mainFrame)
            refusedUrl_ = url;
        emit loadRefused(DemoRefusal(url));
    };
    keys_ = new PageKeys(view_);
    view_->setPage(page_);
    // Names the event for new shadow roots; the page sees it, so it is not the secret.
    const QString rootEvent =
        QStringLiteral("shadowroot-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    insertScript(QStringLiteral("kelvane-document-complete"), DocumentCompleteScript(frameSecret_));
    insertScript(QStringLiteral("kelvane-field-watcher"),
                 FieldWatcherScript(frameSecret_, rootEvent));
    insertScript(QStringLiteral("kelvane-shadow-hook"), ShadowHookScript(rootEvent),
                 QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation);
    connect(page_, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                    onLoadStarted(info.url());
            });
    connect(page_, &QWebEnginePage::navigationRequested, this,
            [this](const QWebEngineNavigationRequest &request) {
                if (request.isMainFrame() &&
                    request.navigationType() != QWebEngineNavigationRequest::RedirectNavigation)
                    inEngineOrder([this, url = request.url()] { onMainFrameRequest(url); });
            });
    connect(page_, &QWebEnginePage::urlChanged, this, &Browser::onUrlChanged);
    connect(page_, &QWebEnginePage::loadFinished, this, &Browser::onLoadFinished);
    connect(page_, &QWebEnginePage::newWindowRequested, this, &Browser::onNewWindowRequested);
    liveBrowsers().append(this);
}

Browser::~Browser() {
    liveBrowsers().removeAll(this);
}

// In the page and in every frame.
void Browser::insertScript(const QString &name, const QString &source, quint32 world,
                           QWebEngineScript::InjectionPoint injectionPoint) {
    QWebEngineScript script;
    script.setName(name);
    script.setWorldId(world);
    script.setInjectionPoint(injectionPoint);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    page_->scripts().insert(script);
}

void Browser::Navigate(const QString &address) {
    if (const std::optional<QString> reason = CannotOpen(address)) {
        emit loadRefused(*reason);
        return;
    }
    page_->load(QUrl::fromUserInput(address));
}

bool Browser::GoBack() {
    if (!page_->history()->canGoBack())
        return false;
    page_->history()->back();
    return true;
}

bool Browser::GoForward() {
    if (!page_->history()->canGoForward())
        return false;
    page_->history()->forward();
    return true;
}

QString Browser::DemoRefusal(const QUrl &url) {
    return QStringLiteral("Cannot open '%1': a web page may not open the demo pages")
        .arg(url.toDisplayString());
}

bool Browser::wasRefused(const QUrl &stoppedAt) const {
    return !stoppedAt.isEmpty() && stoppedAt == refusedUrl_;
}

void Browser::Stop() {
    stopped_ = true;
    page_->triggerAction(QWebEnginePage::Stop);
}

QString Browser::LocationURL() const {
    const QUrl url = page_->url();
    return url.isEmpty() ? QString() : url.toString();
}

void Browser::adopt(QWebEngineNewWindowRequest &request) {
    request.openIn(page_);
}

void Browser::setHeadless(bool headless) {
    headless_ = headless;
    page_->dialogs.headless = headless;
}

int Browser::dismissedDialogs() const {
    return page_->dialogs.dismissed;
}

// Qt passes the engine's start and end of a load through the event queue,
// but console messages, navigation requests and script answers at once;
// queued as well, they are all handled in the order the engine saw them.
template <class F> void Browser::inEngineOrder(F &&call) {
    QMetaObject::invokeMethod(this, std::forward<F>(call), Qt::QueuedConnection);
}

// The engine announces a load only when its last one has ended, so the
// request of a new top-level document starts a load too; the engine's own
// start, just before, and the request are one load.
void Browser::onLoadStarted(const QUrl &url) {
    announcedByEngine_ = url;
    beginLoad(url);
}

void Browser::onMainFrameRequest(const QUrl &url) {
    if (std::exchange(announcedByEngine_, std::nullopt) == url)
        return;
    beginLoad(url);
}

void Browser::beginLoad(const QUrl &url) {
    stopped_ = false;
    keys_->resetTyped();
    page_->dialogs.reset();
    ++loadCount_;
    loading_ = true;
    tellShownDocumentItIsLeaving();
    emit beforeNavigate(url);
    updateCommandState();
}

// Until the shown document has taken the word, a completion report may be its
// own, so only the engine's end of the load counts. A page without a live
// document answers at once.
void Browser::tellShownDocumentItIsLeaving() {
    leavingUnconfirmed_ = true;
    const int load = loadCount_;
    page_->run(DocumentLeavingScript(), QWebEngineScript::ApplicationWorld,
               [self = QPointer<Browser>(this), load](const QVariant &) {
                   if (self)
                       self->inEngineOrder([self, load] {
                           if (self->loadCount_ == load)
                               self->leavingUnconfirmed_ = false;
                       });
               });
}

// Outside a load the address changes only within the document: a # link
// or the page's history calls.
void Browser::onUrlChanged(const QUrl &url) {
    // A committed address has a document, even while its frames still load.
    hasDocument_ = hasDocument_ || !url.isEmpty();
    if (loading_)
        emit navigateComplete(LocationURL());
    else
        emit addressChanged(LocationURL());
    updateCommandState();
}

// A blank window the page means to write into opens as a pop-up of its own,
// so the visible page stays; any other address loads in the visible browser.
void Browser::onNewWindowRequested(QWebEngineNewWindowRequest &request) {
    const QUrl url = request.requestedUrl();
    if (url.isEmpty() || url.scheme() == u"about") {
        if (!headless_)
            PopupWindow::open(view_, request);
        return;
    }
    if (!MayOpen(page_->url(), url)) {
        emit newWindowRefused(url);
        return;
    }
    emit newWindow(url);
    page_->load(url);
}

void Browser::onLoadFinished(bool ok) {
    hasDocument_ = true;
    loading_ = false;
    announcedByEngine_.reset();
    updateCommandState();
    if (completedLoad_ == loadCount_)
        return;
    reportSentForm(ok && !stopped_);
    if (stopped_)
        return;
    guarded([this] { emit documentComplete(true, QString(), true); });
}

// The first load to end after a form was sent is its answer: when it
// loaded, the form counts as sent.
void Browser::reportSentForm(bool loaded) {
    const int sentFrom = sentFromLoad_;
    if (sentFrom < 0 || loadCount_ <= sentFrom)
        return;
    sentFromLoad_ = -1;
    if (loaded && loadCount_ == sentFrom + 1)
        guarded([&] { emit formSent(sentFrom); });
}

// The top-level document's load event ends the load, even while its frames
// go on loading; the engine's own end then adds nothing.
void Browser::onTopLevelReport() {
    if (!loading_ || leavingUnconfirmed_ || stopped_)
        return;
    hasDocument_ = true;
    loading_ = false;
    completedLoad_ = loadCount_;
    announcedByEngine_.reset();
    updateCommandState();
    reportSentForm(true);
    guarded([this] { emit documentComplete(true, QString(), true); });
}

// A watcher report during a load is left out: the document read at its
// completion holds those fields.
void Browser::onFrameReport(const QString &payload) {
    if (payload.startsWith(OptionsReport)) {
        onListsChanged(payload.mid(OptionsReport.size()).toInt());
        return;
    }
    if (payload == FieldsReport) {
        if (!loading_)
            guarded([this] { emit fieldsAdded(); });
        return;
    }
    if (payload == TopLevelReport) {
        onTopLevelReport();
        return;
    }
    const QJsonDocument parsed = QJsonDocument::fromJson(("[" + payload + "]").toUtf8());
    const QJsonValue name = parsed.isArray() ? parsed.array().at(0) : QJsonValue();
    guarded([&] { emit documentComplete(false, name.toString(), name.isString()); });
}

// A form sent from the main frame leads to the next load, through any
// redirects; any other navigation of the main frame means it was left.
void Browser::onNavigationRequest(QWebEnginePage::NavigationType type, bool isMainFrame) {
    if (!isMainFrame)
        return;
    if (type == QWebEnginePage::NavigationTypeFormSubmitted)
        sentFromLoad_ = loadCount_;
    else if (type != QWebEnginePage::NavigationTypeRedirect)
        sentFromLoad_ = -1;
}

void Browser::setWindowKeys(const QList<QKeySequence> &keys) {
    keys_->setWindowKeys(keys);
}

bool Browser::focusIsFree() const {
    return view_->isVisible() && view_->isActiveWindow() && !(view_->hasFocus() && keys_->typed());
}

void Browser::focusEmptyField(const FieldFocus &focus) {
    if (focus.fields.isEmpty() || !focusIsFree())
        return;
    page_->run(FocusFieldScript(focus), QWebEngineScript::ApplicationWorld,
               [self = QPointer<Browser>(this)](const QVariant &moved) {
                   if (self && moved.toBool() && self->focusIsFree())
                       self->view_->setFocus(Qt::OtherFocusReason);
               });
}

void Browser::updateCommandState() {
    const bool back = page_->history()->canGoBack();
    const bool forward = page_->history()->canGoForward();
    if (forward != canGoForward_) {
        canGoForward_ = forward;
        emit commandStateChange(1, forward);
    }
    if (back != canGoBack_) {
        canGoBack_ = back;
        emit commandStateChange(2, back);
    }
}

template <class F> void Browser::guarded(F &&call) {
    try {
        call();
    } catch (const KelvaneError &error) {
        reportFailure(error.message());
    } catch (const std::exception &error) {
        reportFailure(QString::fromLocal8Bit(error.what()));
    }
}

void Browser::takeDocument(DocumentCallback done, const SnapshotReading &reading) {
    if (!hasDocument_) {
        guarded([&] {
            DocumentSnapshot none = DocumentSnapshot::none();
            done(none);
        });
        return;
    }
    page_->run(SnapshotScript(reading), QWebEngineScript::ApplicationWorld,
               [listing = listing_, done = std::move(done)](const QVariant &answer) {
                   // No answer at all: the page went before it could
                   // give one (closed with the window); nothing to fill.
                   if (!answer.isValid())
                       return;
                   guarded([&] {
                       const std::optional<PageSnapshot> parsed =
                           ParseSnapshot(answer.toString().toUtf8(), listing);
                       if (!parsed)
                           throw KelvaneError(
                               QStringLiteral("The page's forms could not be read."));
                       DocumentSnapshot snapshot = DocumentSnapshot::fromParsed(*parsed);
                       done(snapshot);
                   });
               });
}

// The apply script's answer: how many values it wrote (-1: another document
// by then), the component writes it left for the page's world and the
// addresses of the lists that await their options.
struct Browser::ApplyAnswer {
    int written = -1;
    QJsonArray componentWrites;
    QList<int> awaiting;
};

Browser::ApplyAnswer Browser::readApplyAnswer(const QVariant &answer) {
    const QJsonObject object = QJsonObject::fromVariantMap(answer.toMap());
    ApplyAnswer read{object.value("w").toInt(-1), object.value("c").toArray(), {}};
    for (const QJsonValue &address : object.value("a").toArray())
        read.awaiting.append(address.toInt(-1));
    return read;
}

namespace {

QList<FieldWrite> WritesAt(const QList<FieldWrite> &writes, const QList<int> &addresses) {
    QList<FieldWrite> found;
    for (const FieldWrite &write : writes)
        if (addresses.contains(write.address))
            found.append(write);
    return found;
}

} // namespace

void Browser::runWrites(const QString &token, const QList<FieldWrite> &writes, WriteScope scope,
                        int run, std::function<void(const ApplyAnswer &)> then) {
    page_->run(
        ApplyScript(token, writes, scope, run, frameSecret_), QWebEngineScript::ApplicationWorld,
        [page = QPointer<BrowserPage>(page_), then = std::move(then)](const QVariant &answer) {
            ApplyAnswer applied = readApplyAnswer(answer);
            if (applied.componentWrites.isEmpty() || !page) {
                then(applied);
                return;
            }
            page->run(ComponentWriteScript(applied.componentWrites), QWebEngineScript::MainWorld,
                      [then, applied](const QVariant &components) mutable {
                          applied.written += components.toInt();
                          then(applied);
                      });
        });
}

void Browser::apply(const HtmlDocument &document, ApplyCallback done, WriteScope scope) {
    const QList<FieldWrite> writes = document.plannedWrites();
    if (writes.isEmpty()) {
        if (done)
            guarded([&] { done(WriteOutcome{}); });
        return;
    }
    const int run = ++lastRun_;
    runWrites(document.token, writes, scope, run,
              [self = QPointer<Browser>(this), run, token = document.token, writes, scope,
               done = std::move(done)](const ApplyAnswer &applied) {
                  const WriteOutcome outcome{applied.written, {}, {}};
                  if (self && !applied.awaiting.isEmpty())
                      self->awaitLists(
                          run, {token, scope, WritesAt(writes, applied.awaiting), outcome, done});
                  else if (done)
                      guarded([&] { done(outcome); });
              });
}

// The fill's own writes may have filled the lists already, so they are
// planned again at once, then at each change the page reports.
void Browser::awaitLists(int run, ListWait wait) {
    listWaits_.insert_or_assign(run, std::move(wait));
    QTimer::singleShot(ListWaitMs, this, [this, run] { listTimeUp(run); });
    planListsAgain(run);
}

void Browser::onListsChanged(int run) {
    const auto found = listWaits_.find(run);
    if (found == listWaits_.end())
        return;
    if (found->second.planning)
        found->second.changedMeanwhile = true;
    else
        planListsAgain(run);
}

void Browser::planListsAgain(int run) {
    ListWait &wait = listWaits_.at(run);
    wait.planning = true;
    wait.changedMeanwhile = false;
    QStringList keys;
    for (const FieldWrite &write : wait.lists)
        keys.append(write.key);
    readDocument(
        [self = QPointer<Browser>(this), run](const std::optional<DocumentSnapshot> &snapshot) {
            if (self)
                self->listsRead(run, snapshot);
        },
        SnapshotReading{false, keys});
}

void Browser::listsRead(int run, const std::optional<DocumentSnapshot> &snapshot) {
    const auto found = listWaits_.find(run);
    if (found == listWaits_.end())
        return;
    ListWait &wait = found->second;
    std::optional<DocumentSnapshot> read = snapshot;
    HtmlDocument *document =
        read && read->kind() == DocumentSnapshot::Kind::Html ? read->html() : nullptr;
    if (!document || document->token != wait.token) {
        endListWait(run);
        return;
    }
    PlanWaitingChoices(document, wait.lists);
    QList<FieldWrite> ready;
    wait.lists.clear();
    for (const FieldWrite &write : document->plannedWrites())
        (write.awaitOptions ? wait.lists : ready).append(write);
    wait.outcome.ambiguousLate.append(document->ambiguousChoices());
    if (ready.isEmpty()) {
        listsPlanned(run);
        return;
    }
    runWrites(document->token, ready, wait.scope, 0,
              [self = QPointer<Browser>(this), run, ready](const ApplyAnswer &applied) {
                  if (self)
                      self->listsWritten(run, ready, applied.written);
              });
}

// Only lists the page kept all at once count as written: a list it undid is
// not written again, so the page's handlers cannot make the fill loop.
void Browser::listsWritten(int run, const QList<FieldWrite> &writes, int written) {
    const auto found = listWaits_.find(run);
    if (found == listWaits_.end())
        return;
    if (written == writes.size())
        for (const FieldWrite &write : writes)
            found->second.outcome.matchedLate.append(write.key);
    listsPlanned(run);
}

void Browser::listsPlanned(int run) {
    ListWait &wait = listWaits_.at(run);
    wait.planning = false;
    if (wait.lists.isEmpty() || wait.timeUp)
        endListWait(run);
    else if (wait.changedMeanwhile)
        planListsAgain(run);
}

// A read and plan on its way gets a little more time; should the page never
// answer it (left, or closed), the fill ends with what it wrote.
void Browser::listTimeUp(int run) {
    constexpr int AnswerGraceMs = 2000;
    const auto found = listWaits_.find(run);
    if (found == listWaits_.end())
        return;
    found->second.timeUp = true;
    if (found->second.planning)
        QTimer::singleShot(AnswerGraceMs, this, [this, run] { endListWait(run); });
    else
        endListWait(run);
}

void Browser::endListWait(int run) {
    auto ended = listWaits_.extract(run);
    if (!ended.empty() && ended.mapped().done)
        guarded([&] { ended.mapped().done(ended.mapped().outcome); });
}

void Browser::readDocument(SnapshotCallback done, const SnapshotReading &reading) {
    if (!hasDocument_) {
        done(DocumentSnapshot::none());
        return;
    }
    page_->run(SnapshotScript(reading), QWebEngineScript::ApplicationWorld,
               [listing = listing_, done = std::move(done)](const QVariant &answer) {
                   if (!answer.isValid())
                       return;
                   const std::optional<PageSnapshot> parsed =
                       ParseSnapshot(answer.toString().toUtf8(), listing);
                   done(parsed ? std::optional(DocumentSnapshot::fromParsed(*parsed))
                               : std::nullopt);
               });
}

void Browser::askFieldsPending(std::function<void(bool)> done) {
    if (!hasDocument_) {
        done(false);
        return;
    }
    page_->run(FieldsPendingScript(), QWebEngineScript::ApplicationWorld,
               [done = std::move(done)](const QVariant &answer) {
                   if (answer.isValid())
                       done(answer.toBool());
               });
}

void Browser::countPageActivity() {
    QWebEngineScript script;
    script.setName(QStringLiteral("kelvane-page-quiet"));
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(PageQuietScript());
    page_->scripts().insert(script);
}

void Browser::askPageQuiet(int shortMs, int graceMs, std::function<void(bool)> done) {
    if (!hasDocument_) {
        done(false);
        return;
    }
    page_->run(PageQuietNowScript(shortMs, graceMs), QWebEngineScript::MainWorld,
               [done = std::move(done)](const QVariant &answer) {
                   if (answer.isValid())
                       done(answer.toBool());
               });
}

QVariant Browser::evaluateNow(const QString &script, int timeoutMs) {
    std::optional<QVariant> answer;
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    page_->run(script, QWebEngineScript::ApplicationWorld, [&, guard](const QVariant &value) {
        if (!guard)
            return;
        answer = value;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!answer)
        loop.exec();
    if (!answer)
        throw KelvaneError(QStringLiteral("The page did not answer in time."));
    return *answer;
}

DocumentSnapshot Browser::documentNow(int timeoutMs) {
    if (!hasDocument_)
        return DocumentSnapshot::none();
    const std::optional<PageSnapshot> parsed =
        ParseSnapshot(evaluateNow(SnapshotScript(), timeoutMs).toString().toUtf8(), listing_);
    if (!parsed)
        throw KelvaneError(QStringLiteral("The page's forms could not be read."));
    return DocumentSnapshot::fromParsed(*parsed);
}

int Browser::applyNow(const HtmlDocument &document, WriteScope scope) {
    std::optional<WriteOutcome> outcome;
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    apply(
        document,
        [&outcome, guard](const WriteOutcome &result) {
            if (!guard)
                return;
            outcome = result;
            guard->quit();
        },
        scope);
    QTimer::singleShot(ScriptTimeoutMs, &loop, &QEventLoop::quit);
    if (!outcome)
        loop.exec();
    if (!outcome)
        throw KelvaneError(QStringLiteral("The page did not answer in time."));
    return outcome->total();
}

QWebEngineProfile *Browser::profile() {
    static QWebEngineProfile *shared = [] {
        auto *profile =
            new QWebEngineProfile(QStringLiteral("Kelvane"), QCoreApplication::instance());
        SetUpProfile(profile);
        return profile;
    }();
    return shared;
}

std::unique_ptr<QWebEngineProfile> Browser::FreshProfile() {
    auto profile = std::make_unique<QWebEngineProfile>();
    SetUpProfile(profile.get());
    return profile;
}

void Browser::ClearCache() {
    profile()->clearHttpCache();
    profile()->clearAllVisitedLinks();
    for (Browser *browser : liveBrowsers()) {
        browser->page_->history()->clear();
        browser->updateCommandState();
    }
}

void Browser::reportFailure(const QString &message) {
    Report(ReportKind::Error, message);
}
