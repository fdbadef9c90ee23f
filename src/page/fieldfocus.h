#pragma once

// Where the keyboard goes after a fill: into the form that took the most
// values, to its first text field still left empty (often the code of a
// picture test), so the user types there without reaching for the mouse.

#include "page/pagedocument.h"

#include <QList>
#include <QString>

struct FieldFocus {
    QString token;     // the document the fill was planned on
    QList<int> fields; // the addresses of the form's text fields, in order
};

// The form with the most planned writes (the first of equals) and its text
// fields; no fields when nothing was planned.
FieldFocus FocusAfterFill(const HtmlDocument &document);
