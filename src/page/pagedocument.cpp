/*
 * Turns the page's JSON snapshot into an HtmlDocument of forms and controls, classifies controls
 * by tag and type, gathers the writes planned on the forms, and turns writes back into a JSON plan
 * bound to the snapshot's token. Parsing runs ParseSnapshot, parseHtml, parseForm, parseControls,
 * then the element, choice and addressing parts; any malformed part rejects the whole snapshot
 * rather than keeping part of it. The classifiers lower only ASCII letters, so tags and types
 * compare regardless of case.
 */
#include "page/pagedocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Types that show a one-line text box. Engines older than HTML5 report the
// newer text-like types as "text", and the forms we fill were made for them.
const char *const TextLikeTypes[] = {"",    "text", "password", "email",
                                     "tel", "url",  "search",   "number"};

// Lowers only A to Z, so "TEXT" becomes "text"; every other character stays as it is.
QString lowerAscii(const QString &text) {
    QString result = text;
    for (QChar &c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return result;
}

// An empty type is text-like too, as it is the first entry of the list.
bool isTextLikeType(const QString &type) {
    const QString lower = lowerAscii(type);
    for (const char *candidate : TextLikeTypes)
        if (lower == QLatin1String(candidate))
            return true;
    return false;
}

// The facts object of a box: l label, p placeholder, a autocomplete,
// r aria-label, b text before, m maximum length; absent when empty.
bool parseFacts(const QJsonObject &facts, HtmlElement &element) {
    // Each absent key clears its member to empty text, so a later facts object replaces every text
    // an earlier one set.
    const std::pair<const char *, QString HtmlElement::*> texts[] = {
        {"l", &HtmlElement::label},
        {"p", &HtmlElement::placeholder},
        {"a", &HtmlElement::autocomplete},
        {"r", &HtmlElement::ariaLabel},
        {"b", &HtmlElement::textBefore}};
    for (const auto &[key, member] : texts) {
        const QJsonValue text = facts.value(QLatin1StringView(key));
        // A key that is present but not a string, a number say, rejects the whole element.
        if (!text.isUndefined() && !text.isString())
            return false;
        element.*member = text.toString();
    }
    const QJsonValue maxLength = facts.value("m");
    if (!maxLength.isUndefined() && !maxLength.isDouble())
        return false;
    // An absent value, or a number that isn't whole such as 12.5, gives -1.
    element.maxLength = maxLength.toInt(-1);
    return true;
}

std::optional<HtmlElement> parseElement(const QJsonValue &value) {
    const QJsonArray fields = value.toArray();
    // A non-array value reads as an empty array, so the size check rejects it too.
    if (!value.isArray() || fields.size() < 4)
        return std::nullopt;
    for (qsizetype i = 0; i < 4; ++i)
        if (!fields[i].isString())
            return std::nullopt;
    HtmlElement element{fields[0].toString(), fields[1].toString(), fields[2].toString(),
                        fields[3].toString()};
    // Items after the first four that are not objects are skipped; an object with a bad facts key
    // rejects the element.
    for (qsizetype i = 4; i < fields.size(); ++i)
        if (fields[i].isObject() && !parseFacts(fields[i].toObject(), element))
            return std::nullopt;
    return element;
}

std::optional<ChoiceOption> parseOption(const QJsonValue &value) {
    const QJsonArray pair = value.toArray();
    // An option is exactly [value, text] with both strings; anything else fails the whole choice.
    if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
        return std::nullopt;
    return ChoiceOption{pair[0].toString(), pair[1].toString()};
}

std::optional<ChoiceFacts> parseChoice(const QJsonObject &object) {
    ChoiceFacts facts;
    // Missing flags read false and missing texts empty; an "o" that is not an array gives no
    // options.
    facts.multiple = object.value("m").toBool();
    facts.value = object.value("v").toString();
    facts.label = object.value("l").toString();
    facts.locked = object.value("d").toBool();
    facts.hidden = object.value("h").toBool();
    for (const QJsonValue &item : object.value("o").toArray()) {
        std::optional<ChoiceOption> option = parseOption(item);
        if (!option)
            return std::nullopt;
        facts.options.append(*option);
    }
    return facts;
}

// Reads "k", each control's address, and "x", the positions of the
// component fields; both may be absent.
bool parseAddressing(const QJsonObject &object, QList<HtmlElement> &elements) {
    const QJsonValue addresses = object.value("k");
    if (!addresses.isUndefined()) {
        const QJsonArray list = addresses.toArray();
        // When present, "k" must give one address per control, each a whole non-negative number,
        // such as [0, 3, 7] for three controls.
        if (!addresses.isArray() || list.size() != elements.size())
            return false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list[i].isDouble() || list[i].toInt(-1) < 0)
                return false;
            elements[i].address = list[i].toInt();
        }
    }
    // An absent "x" loops over nothing; a non-number item reads -1 and fails, and a repeated
    // position just marks its control again.
    for (const QJsonValue &item : object.value("x").toArray()) {
        const int position = item.toInt(-1);
        if (position < 0 || position >= elements.size())
            return false;
        elements[position].component = true;
    }
    return true;
}

// "e" lists the controls as [tag, type, name, id]; "c" adds, for the
// choices among them, [position, facts].
std::optional<QList<HtmlElement>> parseControls(const QJsonObject &object) {
    // Checked first because a missing "e" would otherwise read as an empty list and give a form
    // with no controls.
    if (!object.value("e").isArray())
        return std::nullopt;
    QList<HtmlElement> elements;
    for (const QJsonValue &item : object.value("e").toArray()) {
        std::optional<HtmlElement> element = parseElement(item);
        if (!element)
            return std::nullopt;
        elements.append(*element);
    }
    for (const QJsonValue &item : object.value("c").toArray()) {
        const QJsonArray entry = item.toArray();
        // Only a two-item entry yields a position, so entry[1] is read only after a shorter entry
        // has already failed the check.
        const int position = entry.size() == 2 ? entry[0].toInt(-1) : -1;
        if (position < 0 || position >= elements.size() || !entry[1].isObject())
            return std::nullopt;
        std::optional<ChoiceFacts> facts = parseChoice(entry[1].toObject());
        if (!facts)
            return std::nullopt;
        elements[position].choice = *facts;
    }
    // Addresses are read last so their count is compared with the full control list.
    if (!parseAddressing(object, elements))
        return std::nullopt;
    return elements;
}

// A form: "n" its name, "a" (when known) the address it sends to, and its controls.
std::optional<HtmlForm> parseForm(const QJsonValue &value, int index, Listing listing) {
    const QJsonObject object = value.toObject();
    // The name must be a string, even an empty one; an absent "a" gives empty action text.
    if (!value.isObject() || !object.value("n").isString())
        return std::nullopt;
    std::optional<QList<HtmlElement>> elements = parseControls(object);
    const QJsonValue action = object.value("a");
    if (!elements || !(action.isUndefined() || action.isString()))
        return std::nullopt;
    return HtmlForm{index,  object.value("n").toString(), *elements, {}, {}, {}, action.toString(),
                    listing};
}

std::optional<HtmlDocument> parseHtml(const QJsonObject &object, Listing listing) {
    if (!object.value("token").isString() || !object.value("url").isString() ||
        !object.value("forms").isArray())
        return std::nullopt;
    HtmlDocument document;
    document.token = object.value("token").toString();
    document.url = object.value("url").toString();
    const QJsonArray forms = object.value("forms").toArray();
    // Each form takes its position in the array as its index, and one bad form rejects the
    // document.
    for (qsizetype i = 0; i < forms.size(); ++i) {
        std::optional<HtmlForm> form = parseForm(forms[i], int(i), listing);
        if (!form)
            return std::nullopt;
        document.forms.append(*form);
    }
    if (!object.contains("loose"))
        return document;
    // The fields outside any form, as an entry of their own when it lists any.
    std::optional<QList<HtmlElement>> loose = parseControls(object.value("loose").toObject());
    if (!loose)
        return std::nullopt;
    const auto listed = [listing](const HtmlElement &element) {
        return IsListed(element, listing);
    };
    // With choices and at least one listed loose control, the loose controls become a form of
    // their own marked NoFormIndex, planned like any other; otherwise only their names and ids go
    // to looseKeys, where name lookups still find them.
    if (listing == Listing::WithChoices && std::any_of(loose->begin(), loose->end(), listed))
        document.forms.append(HtmlForm{NoFormIndex, QString(), *loose, {}, {}, {}, {}, listing});
    else
        for (const HtmlElement &element : *loose)
            document.looseKeys << element.name << element.id;
    return document;
}

QJsonArray optionsAsJson(const QList<ChoiceOption> &options) {
    QJsonArray list;
    for (const ChoiceOption &option : options)
        list.append(QJsonArray{option.value, option.text});
    return list;
}

} // namespace

// An input, or a component field that stands for one.
static bool isInputLike(const HtmlElement &element) {
    // A component counts as an input whatever its tag.
    return element.component || lowerAscii(element.tag) == u"input";
}

bool IsFillable(const HtmlElement &element) {
    // A component standing for a text area is fillable whatever its tag, since the input test
    // below would need a text-like type.
    if (element.component && lowerAscii(element.type) == u"textarea")
        return true;
    return lowerAscii(element.tag) == u"textarea" ||
           (isInputLike(element) && isTextLikeType(element.type));
}

bool IsRadio(const HtmlElement &element) {
    // Requires a real input tag, so a component field is never a radio button.
    return lowerAscii(element.tag) == u"input" && lowerAscii(element.type) == u"radio";
}

bool IsSelect(const HtmlElement &element) {
    return lowerAscii(element.tag) == u"select";
}

bool IsChoice(const HtmlElement &element) {
    return IsSelect(element) || IsRadio(element) ||
           (lowerAscii(element.tag) == u"input" && lowerAscii(element.type) == u"checkbox");
}

bool IsListed(const HtmlElement &element, Listing listing) {
    // Fillable fields are always listed, choices only under Listing::WithChoices.
    return IsFillable(element) || (listing == Listing::WithChoices && IsChoice(element));
}

bool IsTextInput(const HtmlElement &element) {
    // Password boxes are fillable but excluded here.
    return isInputLike(element) && isTextLikeType(element.type) && !IsPasswordInput(element);
}

bool IsPasswordInput(const HtmlElement &element) {
    return isInputLike(element) && lowerAscii(element.type) == u"password";
}

QList<FieldWrite> HtmlDocument::plannedWrites() const {
    QList<FieldWrite> writes;
    // Writes come out form by form, each form's writes in planning order.
    for (const HtmlForm &form : forms)
        writes.append(form.writes);
    return writes;
}

int HtmlDocument::immediateWrites() const {
    int count = 0;
    for (const HtmlForm &form : forms)
        count += int(std::count_if(form.writes.begin(), form.writes.end(),
                                   [](const FieldWrite &write) { return !write.awaitOptions; }));
    return count;
}

static QStringList NamesOf(const QList<HtmlForm> &forms, QStringList HtmlForm::*list) {
    QStringList names;
    for (const HtmlForm &form : forms)
        names.append(form.*list);
    // Duplicates across forms are dropped and the first occurrence keeps its place, so forms
    // naming [a, b] and [b, c] give [a, b, c].
    names.removeDuplicates();
    return names;
}

QStringList HtmlDocument::unmatchedChoices() const {
    return NamesOf(forms, &HtmlForm::unmatched);
}

QStringList HtmlDocument::ambiguousChoices() const {
    return NamesOf(forms, &HtmlForm::ambiguous);
}

std::optional<PageSnapshot> ParseSnapshot(const QByteArray &json, Listing listing) {
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    // Unparsable text, or a top-level array, gives no snapshot.
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    const QJsonObject object = parsed.object();
    const QString kind = object.value("kind").toString();
    // A non-HTML page needs only its content type and carries no document.
    if (kind == u"other" && object.value("contentType").isString())
        return PageSnapshot{false, object.value("contentType").toString(), {}};
    // Any other kind, or a missing one, is rejected.
    if (kind != u"html")
        return std::nullopt;
    std::optional<HtmlDocument> document = parseHtml(object, listing);
    if (!document)
        return std::nullopt;
    return PageSnapshot{true, QStringLiteral("text/html"), *document};
}

QJsonObject WritePlan(const QString &token, const QList<FieldWrite> &writes, WriteScope scope,
                      int run) {
    QJsonArray list;
    for (const FieldWrite &write : writes) {
        QJsonArray entry{write.address, write.key, write.value};
        // This tests whether a check state was planned, so a cleared box still gets "c". A check
        // state wins over options, options win over the await flag, and a plain text write carries
        // no object.
        if (write.checked)
            entry.append(QJsonObject{{"c", *write.checked}});
        else if (!write.select.isEmpty())
            entry.append(QJsonObject{{"s", optionsAsJson(write.select)}});
        else if (write.awaitOptions)
            entry.append(QJsonObject{{"w", true}});
        list.append(entry);
    }
    return {{"token", token},
            {"writes", list},
            {"onlyNew", scope == WriteScope::NewFieldsOnly},
            {"run", run}};
}

QJsonArray TextInputTypes() {
    // The same list isTextLikeType checks, empty type included, so both sides agree on which types
    // are text.
    QJsonArray types;
    for (const char *candidate : TextLikeTypes)
        types.append(QLatin1String(candidate));
    return types;
}
