#pragma once

// The page document: a snapshot of the top-level document's forms, as the
// page's snapshot script answers it, plus the writes the form filler plans on
// it. The snapshot and the writes cross the script boundary only as JSON data.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One option of a drop-down list.
struct ChoiceOption {
    QString value;
    QString text; // as shown, white space collapsed

    bool operator==(const ChoiceOption &) const = default;
};

// What the filler needs to know of a drop-down list, radio button or check box.
struct ChoiceFacts {
    QList<ChoiceOption> options; // a drop-down's options, in order
    bool multiple = false;       // a list that takes several options
    QString value;               // a radio button's or check box's own value
    QString label;               // the text of its label
    bool locked = false;         // disabled or read-only: never written
    bool hidden = false;         // a list not shown nor stood for by a shown control
};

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
    ChoiceFacts choice; // choices only
    // Where writes find the element in the live page, wherever it lives
    // (a form of the document or of a shadow root); -1 when not given.
    int address = -1;
    // A custom element that is itself a field (it has a name, takes a value
    // and goes with its form); its type is its type attribute's, lower case.
    bool component = false;
};

// A write of one value into the element at a position of a form.
struct FieldWrite {
    int form = 0;
    int element = 0;
    QString key; // the name (or id) the element was found by
    QString value;
    // A choice's write: the state for a radio button or check box, or the
    // options a drop-down list is to select.
    std::optional<bool> checked;
    QList<ChoiceOption> select;
    int address = -1; // the element's address in the live page
    // A drop-down none of whose options took the value: perhaps a list an
    // earlier write fills (a state list after the country). Not written at
    // once; the fill waits for its options to change and plans it again.
    bool awaitOptions = false;

    bool operator==(const FieldWrite &) const = default;
};

// The index of the entry that gathers the fields outside any form.
inline constexpr int NoFormIndex = -1;

// Which fields the filler lists and writes: the text fields of forms, or
// also drop-down lists, radio groups and check boxes, with the fields outside
// any form as an entry of their own (the "Fill choices" setting).
enum class Listing { TextFields, WithChoices };

inline Listing ListingFor(bool fillChoices) {
    return fillChoices ? Listing::WithChoices : Listing::TextFields;
}

struct HtmlForm {
    int index = 0; // position in the document's forms, or NoFormIndex
    QString name;
    QList<HtmlElement> elements;
    QList<FieldWrite> writes; // planned by SetField, applied later
    QStringList unmatched;    // choices planned with a value none of their options takes
    QStringList ambiguous;    // choices left alone: several options fit their value loosely
    QString action;           // the address the form sends to; empty when not known
    Listing listing = Listing::TextFields; // as the document was read
};

struct HtmlDocument {
    QString token; // identifies the live document the snapshot was taken from
    QString url;
    QList<HtmlForm> forms;
    // The names and ids of the fields outside any form when those make no
    // entry of their own (FillChoices off): on the page, though not filled.
    QStringList looseKeys;

    QList<FieldWrite> plannedWrites() const;
    // How many planned writes land at once: all but those awaiting options.
    int immediateWrites() const;
    // Names of the choices no option matched, each once.
    QStringList unmatchedChoices() const;
    // Names of the choices left alone because several options fit, each once.
    QStringList ambiguousChoices() const;
};

// What a snapshot script answers: an HTML document, or a document of
// another kind (an image, a PDF, plain text) with its content type.
struct PageSnapshot {
    bool isHtml = false;
    QString contentType;
    HtmlDocument document;
};

// Parses a snapshot script's answer; nullopt for anything malformed. Every
// form lists as listing says; with choices, the fields outside any form make
// a last entry (NoFormIndex) when it lists any.
std::optional<PageSnapshot> ParseSnapshot(const QByteArray &json, Listing listing);

// Which planned writes land: all, or only those into fields neither written
// before nor typed into by the user (the fill of fields that came late).
enum class WriteScope { AllFields, NewFieldsOnly };

// The plan the page's apply script takes: the snapshot's token, each write as
// [address, key, value, choice] (choice {"c": checked}, {"s": options} or
// {"w": true} for a list awaiting its options, absent for text), whether only
// new fields are written, and run, which names the fill in the page's report
// that awaited lists changed.
QJsonObject WritePlan(const QString &token, const QList<FieldWrite> &writes, WriteScope scope,
                      int run = 0);
// The input types a text value is written into, lower case (see IsFillable).
QJsonArray TextInputTypes();

// True for a text field: an input of a text-like type (text, password,
// empty, email, tel, url, search, number) or a text area; a component field
// of such a type or of type "textarea".
bool IsFillable(const HtmlElement &element);
// True for a drop-down list, a radio button or a check box.
bool IsChoice(const HtmlElement &element);
bool IsRadio(const HtmlElement &element);
bool IsSelect(const HtmlElement &element);
// True for an element the filler lists and writes: a text field, and with
// choices a choice too.
bool IsListed(const HtmlElement &element, Listing listing);
// An input of a text-like type other than password: where a user name goes.
bool IsTextInput(const HtmlElement &element);
bool IsPasswordInput(const HtmlElement &element);
