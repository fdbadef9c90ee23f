#pragma once

// The page document: a snapshot of the top-level document's forms, read in
// one script call, plus the writes the form filler plans on it. The snapshot
// and the writes cross the script boundary only as JSON data.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct HtmlElement {
    QString tag;  // as the DOM reports it, e.g. "INPUT"
    QString type; // inputs only; empty for other elements
    QString name;
    QString id;
    // What the page says about a box or drop-down, for suggested values;
    // empty for other elements.
    QString label; // its <label>'s text
    QString placeholder;
    QString autocomplete;
    QString ariaLabel;
    QString textBefore; // the text just before it, when it has no label
    int maxLength = -1; // -1: not limited
};

// A write of one value into the element at a position of a form.
struct FieldWrite {
    int form = 0;
    int element = 0;
    QString key; // the name (or id) the element was found by
    QString value;

    bool operator==(const FieldWrite &) const = default;
};

struct HtmlForm {
    int index = 0; // position in the document's forms
    QString name;
    QList<HtmlElement> elements;
    QList<FieldWrite> writes; // planned by SetField, applied later
};

struct HtmlDocument {
    QString token; // identifies the live document the snapshot was taken from
    QString url;
    QList<HtmlForm> forms;

    QList<FieldWrite> plannedWrites() const;
};

// What a snapshot script answers: an HTML document, or a document of
// another kind (an image, a PDF, plain text) with its content type.
struct PageSnapshot {
    bool isHtml = false;
    QString contentType;
    HtmlDocument document;
};

// Parses a snapshot script's answer; nullopt for anything malformed.
std::optional<PageSnapshot> ParseSnapshot(const QByteArray &json);

// Script that reads the top-level document into a snapshot (JSON text).
QString SnapshotScript();
// Script that applies the writes to the document the snapshot came from and
// answers the number of values written, or -1 when the document changed.
QString ApplyScript(const QString &token, const QList<FieldWrite> &writes);

// True for an element the filler lists and writes: an input of a text-like
// type (text, password, empty, email, tel, url, search, number) or a text area.
bool IsFillable(const HtmlElement &element);
