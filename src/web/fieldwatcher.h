#pragma once

// The watcher for fields that come late. Injected into the top document and
// each frame's own document, in the isolated world, it watches for added
// form fields and, once they have stopped coming for a moment, reports on
// the console behind the browser's secret, so a page cannot fake a report.
// It also remembers, for the fill of new fields only, the fields the user
// has typed into; the apply script adds the fields it wrote.

#include <QString>

// What follows the secret in a watcher report.
inline const QString FieldsReport = QStringLiteral("fields");
// Quiet time after the last added field before the watcher reports.
inline constexpr int FieldsQuietMs = 250;

// text as a script string literal.
QString ScriptString(const QString &text);
QString FieldWatcherScript(const QString &secret);
// Script answering true while the watcher has seen fields it has not
// reported yet.
QString FieldsPendingScript();
