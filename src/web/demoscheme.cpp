/*
 * Serves the demo's bundled pages to the web engine under DemoScheme. The scheme is registered
 * with the engine before main() runs, and InstallDemoScheme later gives a profile a handler for
 * it. Each request answers the resource file named by the last part of the address's path, typed
 * by its extension.
 */
#include "web/demoscheme.h"

#include "global/demoaddress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function outside one.
static void InitDemoResources() {
    Q_INIT_RESOURCE(demo);
}

namespace {

// The engine takes schemes only before it starts, so this runs before main().
void RegisterDemoScheme() {
    QWebEngineUrlScheme scheme(DemoScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(RegisterDemoScheme)

QByteArray ContentTypeOf(const QString &fileName) {
    if (fileName.endsWith(QLatin1String(".css")))
        return "text/css";
    return "text/html";
}

// "kelvane-demo:SITE/PAGE" answers the bundled page PAGE; the site part only
// names the demo site.
class DemoSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override {
        // Only the file name counts: a path "site/form.html" answers "form.html"; a path ending in
        // "/" gives an empty name and fails.
        const QString page = QFileInfo(job->requestUrl().path()).fileName();
        // The file is a child of the job, so it is deleted with the job whether it is sent or the
        // request fails.
        auto *file = new QFile(QStringLiteral(":/demo/pages/") + page, job);
        if (page.isEmpty() || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(ContentTypeOf(page), file);
    }
};

} // namespace

void InstallDemoScheme(QWebEngineProfile *profile) {
    InitDemoResources();
    // The handler is a child of the profile and lives as long as it.
    profile->installUrlSchemeHandler(DemoScheme, new DemoSchemeHandler(profile));
}
