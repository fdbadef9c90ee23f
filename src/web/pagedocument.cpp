#include "web/pagedocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Types that show a one-line text box. Engines older than HTML5 report the
// newer text-like types as "text", and the forms we fill were made for them.
const char *const TextLikeTypes[] = {"",    "text", "password", "email",
                                     "tel", "url",  "search",   "number"};

QString lowerAscii(const QString &text) {
    QString result = text;
    for (QChar &c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return result;
}

bool isTextLikeType(const QString &type) {
    const QString lower = lowerAscii(type);
    for (const char *candidate : TextLikeTypes)
        if (lower == QLatin1String(candidate))
            return true;
    return false;
}

QString textLikeTypesAsJson() {
    QJsonArray types;
    for (const char *candidate : TextLikeTypes)
        types.append(QLatin1String(candidate));
    return QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact));
}

// The facts object of a box: l label, p placeholder, a autocomplete,
// r aria-label, b text before, m maximum length; absent when empty.
bool parseFacts(const QJsonObject &facts, HtmlElement &element) {
    const std::pair<const char *, QString HtmlElement::*> texts[] = {
        {"l", &HtmlElement::label},
        {"p", &HtmlElement::placeholder},
        {"a", &HtmlElement::autocomplete},
        {"r", &HtmlElement::ariaLabel},
        {"b", &HtmlElement::textBefore}};
    for (const auto &[key, member] : texts) {
        const QJsonValue text = facts.value(QLatin1StringView(key));
        if (!text.isUndefined() && !text.isString())
            return false;
        element.*member = text.toString();
    }
    const QJsonValue maxLength = facts.value("m");
    if (!maxLength.isUndefined() && !maxLength.isDouble())
        return false;
    element.maxLength = maxLength.toInt(-1);
    return true;
}

std::optional<HtmlElement> parseElement(const QJsonValue &value) {
    const QJsonArray fields = value.toArray();
    if (!value.isArray() || fields.size() < 4)
        return std::nullopt;
    for (qsizetype i = 0; i < 4; ++i)
        if (!fields[i].isString())
            return std::nullopt;
    HtmlElement element{fields[0].toString(), fields[1].toString(), fields[2].toString(),
                        fields[3].toString()};
    for (qsizetype i = 4; i < fields.size(); ++i)
        if (fields[i].isObject() && !parseFacts(fields[i].toObject(), element))
            return std::nullopt;
    return element;
}

std::optional<ChoiceOption> parseOption(const QJsonValue &value) {
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
        return std::nullopt;
    return ChoiceOption{pair[0].toString(), pair[1].toString()};
}

std::optional<ChoiceFacts> parseChoice(const QJsonObject &object) {
    ChoiceFacts facts;
    facts.multiple = object.value("m").toBool();
    facts.value = object.value("v").toString();
    facts.label = object.value("l").toString();
    facts.locked = object.value("d").toBool();
    for (const QJsonValue &item : object.value("o").toArray()) {
        std::optional<ChoiceOption> option = parseOption(item);
        if (!option)
            return std::nullopt;
        facts.options.append(*option);
    }
    return facts;
}

// "e" lists the controls as [tag, type, name, id]; "c" adds, for the
// choices among them, [position, facts].
std::optional<QList<HtmlElement>> parseControls(const QJsonObject &object) {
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
        const int position = entry.size() == 2 ? entry[0].toInt(-1) : -1;
        if (position < 0 || position >= elements.size() || !entry[1].isObject())
            return std::nullopt;
        std::optional<ChoiceFacts> facts = parseChoice(entry[1].toObject());
        if (!facts)
            return std::nullopt;
        elements[position].choice = *facts;
    }
    return elements;
}

std::optional<HtmlForm> parseForm(const QJsonValue &value, int index) {
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.value("n").isString())
        return std::nullopt;
    std::optional<QList<HtmlElement>> elements = parseControls(object);
    if (!elements)
        return std::nullopt;
    return HtmlForm{index, object.value("n").toString(), *elements, {}, {}};
}

std::optional<HtmlDocument> parseHtml(const QJsonObject &object) {
    if (!object.value("token").isString() || !object.value("url").isString() ||
        !object.value("forms").isArray())
        return std::nullopt;
    HtmlDocument document;
    document.token = object.value("token").toString();
    document.url = object.value("url").toString();
    const QJsonArray forms = object.value("forms").toArray();
    for (qsizetype i = 0; i < forms.size(); ++i) {
        std::optional<HtmlForm> form = parseForm(forms[i], int(i));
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
    if (FillChoices() && std::any_of(loose->begin(), loose->end(), IsListed))
        document.forms.append(HtmlForm{NoFormIndex, QString(), *loose, {}, {}});
    return document;
}

QJsonArray optionsAsJson(const QList<ChoiceOption> &options) {
    QJsonArray list;
    for (const ChoiceOption &option : options)
        list.append(QJsonArray{option.value, option.text});
    return list;
}

} // namespace

bool IsFillable(const HtmlElement &element) {
    const QString tag = lowerAscii(element.tag);
    return tag == u"textarea" || (tag == u"input" && isTextLikeType(element.type));
}

bool IsRadio(const HtmlElement &element) {
    return lowerAscii(element.tag) == u"input" && lowerAscii(element.type) == u"radio";
}

bool IsSelect(const HtmlElement &element) {
    return lowerAscii(element.tag) == u"select";
}

bool IsChoice(const HtmlElement &element) {
    return IsSelect(element) || IsRadio(element) ||
           (lowerAscii(element.tag) == u"input" && lowerAscii(element.type) == u"checkbox");
}

static bool fillChoices = false;

void SetFillChoices(bool on) {
    fillChoices = on;
}

bool FillChoices() {
    return fillChoices;
}

bool IsListed(const HtmlElement &element) {
    return IsFillable(element) || (fillChoices && IsChoice(element));
}

bool IsTextInput(const HtmlElement &element) {
    return lowerAscii(element.tag) == u"input" && isTextLikeType(element.type) &&
           !IsPasswordInput(element);
}

bool IsPasswordInput(const HtmlElement &element) {
    return lowerAscii(element.tag) == u"input" && lowerAscii(element.type) == u"password";
}

QList<FieldWrite> HtmlDocument::plannedWrites() const {
    QList<FieldWrite> writes;
    for (const HtmlForm &form : forms)
        writes.append(form.writes);
    return writes;
}

QStringList HtmlDocument::unmatchedChoices() const {
    QStringList names;
    for (const HtmlForm &form : forms)
        names.append(form.unmatched);
    names.removeDuplicates();
    return names;
}

std::optional<PageSnapshot> ParseSnapshot(const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    const QJsonObject object = parsed.object();
    const QString kind = object.value("kind").toString();
    if (kind == u"other" && object.value("contentType").isString())
        return PageSnapshot{false, object.value("contentType").toString(), {}};
    if (kind != u"html")
        return std::nullopt;
    std::optional<HtmlDocument> document = parseHtml(object);
    if (!document)
        return std::nullopt;
    return PageSnapshot{true, QStringLiteral("text/html"), *document};
}

// Both scripts run in an isolated world: the page's own scripts can neither
// see these variables nor replace the DOM functions used here. Getters are
// taken from the prototypes because a form's named controls shadow its
// properties (an input named "name" hides form.name).
static const char *const DomHelpers = R"JS(
const getter = (proto, prop) => Object.getOwnPropertyDescriptor(proto, prop).get;
const formsOf = getter(Document.prototype, 'forms');
const elementsOf = getter(HTMLFormElement.prototype, 'elements');
const tagOf = getter(Element.prototype, 'tagName');
const idOf = getter(Element.prototype, 'id');
const inputTypeOf = getter(HTMLInputElement.prototype, 'type');
const optionsOf = getter(HTMLSelectElement.prototype, 'options');
const attributeOf = Element.prototype.getAttribute;
const matches = Element.prototype.matches;
const queryAll = Document.prototype.querySelectorAll;
const nameOf = (el) => attributeOf.call(el, 'name') ?? '';
const typeOf = (el) => el instanceof HTMLInputElement ? inputTypeOf.call(el) : '';
const isChoice = (el) => el instanceof HTMLSelectElement ||
    (el instanceof HTMLInputElement && ['radio', 'checkbox'].includes(typeOf(el)));
const lockedOf = (el) => matches.call(el, ':disabled') ||
    (el instanceof HTMLInputElement && el.readOnly);
// The fields of the document that belong to no form, in document order.
const looseElements = () => Array.prototype.filter.call(
    queryAll.call(document, 'input, select, textarea'), el => el.form === null);
)JS";

// What the page says about each box and drop-down, for suggested values:
// its label's text (or, without a label, the nearest text before it, up to
// the previous control), placeholder, autocomplete, aria-label, maximum length.
static const char *const FactsScript = R"JS(
const walkerOf = Document.prototype.createTreeWalker;
const bodyOf = getter(Document.prototype, 'body');
const parentOf = getter(Node.prototype, 'parentNode');
const unlabelled = new Set(['hidden', 'submit', 'button', 'image', 'reset', 'file', 'checkbox', 'radio']);
const notText = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'SELECT', 'OPTION', 'OPTGROUP',
                         'TEXTAREA', 'BUTTON', 'DATALIST']);
const controls = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON']);
const squeeze = (text) => text.replace(/\s+/g, ' ').trim().slice(0, 200);
const walker = (root) => walkerOf.call(document, root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
const isText = (node) => node.nodeType === Node.TEXT_NODE;
const textIn = (root) => {
    let text = '';
    const walk = walker(root);
    while (walk.nextNode()) {
        const node = walk.currentNode;
        if (isText(node) && !notText.has(tagOf.call(parentOf.call(node))))
            text += node.data + ' ';
    }
    return text;
};
// Every control's labels in one pass over the labels: asking each control for
// its own walks the whole document each time, which on a page of long
// drop-down lists made a reading take seconds.
const controlOfLabel = getter(HTMLLabelElement.prototype, 'control');
let labelsByControl = null;
const labelsOf = (el) => {
    if (!labelsByControl) {
        labelsByControl = new Map();
        for (const label of queryAll.call(document, 'label')) {
            const control = controlOfLabel.call(label);
            if (control)
                labelsByControl.set(control, [...(labelsByControl.get(control) ?? []), label]);
        }
    }
    return labelsByControl.get(el) ?? [];
};
const labelOf = (el) => squeeze(labelsOf(el).map(textIn).join(' '));
const textBefore = (el) => {
    const walk = walker(bodyOf.call(document) ?? document.documentElement);
    walk.currentNode = el;
    let text = '';
    for (let steps = 0; steps < 60 && walk.previousNode(); ++steps) {
        const node = walk.currentNode;
        if (!isText(node)) {
            const tag = tagOf.call(node);
            if (controls.has(tag) && !(tag === 'INPUT' && inputTypeOf.call(node) === 'hidden'))
                break;
            continue;
        }
        const part = squeeze(node.data);
        if (!part || notText.has(tagOf.call(parentOf.call(node))))
            continue;
        text = part + ' ' + text;
        if (/\p{L}/u.test(part))
            break;
    }
    return squeeze(text);
};
const factsOf = (el) => {
    const tag = tagOf.call(el);
    if (tag !== 'SELECT' && tag !== 'TEXTAREA' &&
        !(tag === 'INPUT' && !unlabelled.has(inputTypeOf.call(el))))
        return null;
    const facts = {};
    const put = (key, value) => { if (value) facts[key] = value; };
    put('a', attributeOf.call(el, 'autocomplete'));
    put('p', attributeOf.call(el, 'placeholder'));
    put('r', attributeOf.call(el, 'aria-label'));
    const label = labelOf(el);
    put('l', label);
    if (!label)
        put('b', textBefore(el));
    if (tag !== 'SELECT' && el.maxLength >= 0)
        facts.m = el.maxLength;
    return facts;
};
)JS";

QString SnapshotScript() {
    return QStringLiteral("(() => {") + QLatin1String(DomHelpers) + QLatin1String(FactsScript) +
           QStringLiteral(R"JS(
const type = document.contentType || '';
if (type !== 'text/html' && type !== 'application/xhtml+xml')
    return JSON.stringify({kind: 'other', contentType: type});
if (typeof window.__kelvaneToken !== 'string')
    window.__kelvaneToken = String(Math.random()).slice(2) + String(Date.now());
// A button without a label is often followed by its text.
const buttonLabelOf = (el) => {
    const next = el.nextSibling;
    return labelOf(el) || (next && isText(next) ? squeeze(next.data) : '');
};
const choiceOf = (el) => el instanceof HTMLSelectElement
    ? {o: Array.from(optionsOf.call(el), o => [o.value, o.text]), m: el.multiple,
       d: lockedOf(el)}
    : {v: el.value, l: buttonLabelOf(el), d: lockedOf(el)};
const controlsOf = (elements) => {
    const e = [];
    const c = [];
    for (let i = 0; i < elements.length; ++i) {
        const el = elements[i];
        const item = [tagOf.call(el), typeOf(el), nameOf(el), idOf.call(el)];
        const facts = factsOf(el);
        if (facts)
            item.push(facts);
        e.push(item);
        if (isChoice(el))
            c.push([i, choiceOf(el)]);
    }
    return {e, c};
};
const forms = formsOf.call(document);
const out = [];
for (let f = 0; f < forms.length; ++f)
    out.push({n: nameOf(forms[f]), ...controlsOf(elementsOf.call(forms[f]))});
return JSON.stringify({kind: 'html', token: window.__kelvaneToken, url: document.URL, forms: out,
                       loose: controlsOf(looseElements())});
})())JS");
}

QString ApplyScript(const QString &token, const QList<FieldWrite> &writes, WriteScope scope) {
    QJsonArray list;
    for (const FieldWrite &write : writes) {
        QJsonArray entry{write.form, write.element, write.key, write.value};
        if (write.checked)
            entry.append(QJsonObject{{"c", *write.checked}});
        else if (!write.select.isEmpty())
            entry.append(QJsonObject{{"s", optionsAsJson(write.select)}});
        list.append(entry);
    }
    const QJsonObject plan{
        {"token", token}, {"writes", list}, {"onlyNew", scope == WriteScope::NewFieldsOnly}};
    const QString data = QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));

    return QStringLiteral("((plan, textTypes) => {") + QLatin1String(DomHelpers) +
           QStringLiteral(R"JS(
if (window.__kelvaneToken !== plan.token)
    return -1;
const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const areaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
const checkedState = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'checked').set;
const optionSelected =
    Object.getOwnPropertyDescriptor(HTMLOptionElement.prototype, 'selected').set;
const dispatch = EventTarget.prototype.dispatchEvent;
// Checks a box or button, or selects the planned options of a list (found
// again by value and text, as a script may have rebuilt the list).
const writeChoice = (el, choice) => {
    if (!isChoice(el) || lockedOf(el))
        return false;
    if (!(el instanceof HTMLSelectElement)) {
        if (typeof choice.c !== 'boolean')
            return false;
        checkedState.call(el, choice.c);
        return true;
    }
    const options = Array.from(optionsOf.call(el));
    const picks = (choice.s ?? []).map(([v, t]) => options.find(o => o.value === v && o.text === t))
                                  .filter(o => o);
    if (picks.length === 0)
        return false;
    if (el.multiple)
        options.forEach(o => optionSelected.call(o, picks.includes(o)));
    else
        optionSelected.call(picks[0], true);
    return true;
};
const connected = getter(Node.prototype, 'isConnected');
const touched = window.__kelvaneTouched ??= new WeakSet();
const forms = Array.from(formsOf.call(document));
const controlsOf = (f) => f < 0 ? looseElements() : forms[f] ? elementsOf.call(forms[f]) : [];
const elementsByForm = new Map();
let written = 0;
for (const [f, i, key, value, choice] of plan.writes) {
    const elements = elementsByForm.get(f) ?? elementsByForm.set(f, controlsOf(f)).get(f);
    const el = elements[i];
    if (!el || !connected.call(el) || (nameOf(el) !== key && idOf.call(el) !== key))
        continue;
    if (plan.onlyNew && touched.has(el))
        continue;
    if (choice) {
        if (!writeChoice(el, choice))
            continue;
    } else if (el instanceof HTMLTextAreaElement)
        areaValue.call(el, value);
    else if (el instanceof HTMLInputElement && textTypes.includes(typeOf(el).toLowerCase()))
        inputValue.call(el, value);
    else
        continue;
    dispatch.call(el, new Event('input', {bubbles: true}));
    dispatch.call(el, new Event('change', {bubbles: true}));
    touched.add(el);
    ++written;
}
return written;
})()JS") + data +
           QStringLiteral(", ") + textLikeTypesAsJson() + QStringLiteral(")");
}
