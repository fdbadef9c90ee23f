#pragma once

// Suggested values: which profile variable a form field asks for, guessed
// from what the page says about the field. Plain data in, a variable name
// out; the rules are word tables, so no page is needed to test them.

#include <QList>
#include <QString>
#include <QStringList>

// What the page document knows of one form control.
struct FieldFacts {
    QString tag;  // "INPUT", "SELECT", "TEXTAREA", ...
    QString type; // inputs only
    QString name;
    QString id;
    QString autocomplete;
    QString placeholder;
    QString ariaLabel;
    QString label;      // text of its <label> (by for= or wrapping)
    QString textBefore; // the text just before it, when it has no label
    int maxLength = -1; // -1 when the page sets none
};

// The variable name (as VariableNames() spells it) the field asks for, or
// empty text when no variable holds what it wants.
QString SuggestVariable(const FieldFacts &field);

// One suggestion per field of one form, in order. Unlike SuggestVariable it
// sees the neighbours: a phone number typed into several boxes, a bare
// "Name" box followed by a last-name box, a "Title" among personal names.
QStringList SuggestVariables(const QList<FieldFacts> &fields);
