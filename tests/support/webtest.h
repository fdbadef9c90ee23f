#pragma once

// Helpers for tests that drive the real browser engine.

#include "web/browser.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

class QWebEngineView;

// Readable failure messages for what pages answer.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant &value, std::ostream *out) {
    PrintTo(value.toString(), out);
}

// Where Debian installs the ckeditor package.
inline const QString DebianCkeditorDir = QStringLiteral("/usr/share/javascript/ckeditor");

// Success when file, of a web library a test serves to its page (an npm
// package in KELVANE_NPM_DIR or a Debian package), is installed; else a
// failure that says how to install it.
inline ::testing::AssertionResult WebLibraryInstalled(const QString &file) {
    if (QFileInfo::exists(file))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << file.toStdString()
           << " is missing: run scripts/install-deps.sh (Debian's ckeditor, and the npm "
              "packages pinned in tests/fixtures/npm)";
}

inline QUrl fixtureUrl(const QString &name) {
    return QUrl::fromLocalFile(QStringLiteral(KELVANE_FIXTURES_DIR "/web/") + name);
}

// Runs start and waits until the browser's top-level document completes;
// false on time-out.
bool loadAndWait(Browser &browser, const std::function<void()> &start, int timeoutMs = 20000);
inline bool loadAndWait(Browser &browser, const QUrl &url, int timeoutMs = 20000) {
    return loadAndWait(
        browser, [&] { browser.Navigate(url.toString()); }, timeoutMs);
}

// Evaluates script in the page's own world (or another world) and waits.
QVariant evalInPage(QWebEngineView *view, const QString &script, quint32 world = 0);

// Script naming the globals of ours (their names begin with "__kelvane") that
// the world it runs in can see, comma-separated: none in the page's own world.
inline const QString OurGlobalsInPage = QStringLiteral(
    "Object.getOwnPropertyNames(window).filter(name => name.startsWith('__kelvane')).join()");
