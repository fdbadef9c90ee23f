#pragma once

// Helpers for tests that drive the real browser engine.

#include "support/waiting.h"
#include "web/browser.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <ostream>

class QWebEngineView;

// Readable failure messages for what pages answer.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant &value, std::ostream *out) {
    PrintTo(value.toString(), out);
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

// How many pages the page-reading tests load at once.
inline constexpr int PagesAtOnce = 4;

// Loads each address headless with the program's page loader, PagesAtOnce
// at a time, and calls read with the page's index and the browser showing
// it, as soon as its load has ended. A page that cannot be loaded fails the
// test.
void ReadPages(const QStringList &addresses,
               const std::function<void(qsizetype index, Browser &browser)> &read);
