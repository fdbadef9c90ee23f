#pragma once

// The scripts Kelvane runs in pages, in the isolated world, where the page can
// neither see them nor replace the DOM functions they use (all but the page
// loader's count of requests and timers, which must see the page's). Each is a
// .js file beside this header, built into the resources (pagescripts.qrc) and
// read once: one function expression, run after the shared files it builds
// on and called with its arguments as JSON values. What scripts keep in a
// document between calls lives only in pagestate.js. This header is their
// whole interface: what each takes and answers.

#include "page/fieldfocus.h"
#include "page/pagedocument.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What follows the browser's secret in a field watcher report.
inline const QString FieldsReport = QStringLiteral("fields");
// Quiet time after the last added field before the watcher reports.
inline constexpr int FieldsQuietMs = 250;

// What follows the browser's secret when the top-level document has
// completed; a frame's report is its name as JSON, so it cannot read the same.
inline const QString TopLevelReport = QStringLiteral("top");

// Installed in the page and every frame. Once its document has loaded, logs
// the secret followed by TopLevelReport (the top-level document, unless a new
// load has begun) or the frame's window name as JSON (null when it cannot be
// read) on the console.
QString DocumentCompleteScript(const QString &secret);
// Run in the shown document when a new load starts: its completion report
// would no longer be news.
QString DocumentLeavingScript();
// Installed in the page and every frame: logs secret + FieldsReport once
// added form fields (in the document or an open shadow root) have stopped
// coming for FieldsQuietMs, and remembers the fields the user types into.
// rootEvent is the event ShadowHookScript announces a new shadow root with.
QString FieldWatcherScript(const QString &secret, const QString &rootEvent);
// Installed in the page's own world at document creation: announces each
// shadow root the page attaches with the event rootEvent on its host, so the
// watcher sees roots that come after the load.
QString ShadowHookScript(const QString &rootEvent);

// Answers true while the watcher has seen fields it has not reported yet.
QString FieldsPendingScript();

// The two scripts that run in the page's own world, where its requests and
// timers are: installed at document creation in the top document, counts
// the page's requests in flight and its pending timers, changing nothing
// they do.
QString PageQuietScript();
// Answers true when the page is quiet: no request in flight nor ended within
// graceMs, and no timer of at most shortMs pending.
QString PageQuietNowScript(int shortMs, int graceMs);
// What a snapshot reads besides each control's tag, type, name and id and
// the choices' own facts. Parsing needs all of it; a fill needs no facts and
// only the options of the lists it writes, which on a page of long lists is
// most of the reading.
struct SnapshotReading {
    bool facts = true; // what the page says about each box, for suggested values
    // The lists, by name or id, whose options are read; every list's when absent.
    std::optional<QStringList> optionsOf;
};

// Answers the top-level document as JSON text for ParseSnapshot.
QString SnapshotScript(const SnapshotReading &reading = {});
// The attribute that marks a component field for ComponentWriteScript.
inline const QString ComponentMark = QStringLiteral("data-kelvane-fill");

// What follows the browser's secret in the report that lists a fill awaits
// have changed; the fill's run number follows.
inline const QString OptionsReport = QStringLiteral("options ");
// How long after a fill's writes its lists await their options.
inline constexpr int ListWaitMs = 3000;

// Writes the writes into the document the snapshot with token came from and
// answers {w: values written, c: component writes, a: addresses of the lists
// awaiting their options}, w -1 when the document changed. A field the page
// has taken out of the document is not written. A component field's value
// can be set only from the page's world: apply marks it and leaves its
// [mark, value] in c for ComponentWriteScript. For ListWaitMs, each change
// around a list in a is logged as secret + OptionsReport + run.
QString ApplyScript(const QString &token, const QList<FieldWrite> &writes, WriteScope scope,
                    int run, const QString &secret);
// Focuses the first of focus's fields that is visible, enabled, writable and
// empty, and answers whether it did; false when the document is no longer
// the one the fill was planned on.
QString FocusFieldScript(const FieldFocus &focus);
// Runs in the page's main world: writes the component writes ApplyScript left
// and answers how many the page took.
QString ComponentWriteScript(const QJsonArray &componentWrites);
