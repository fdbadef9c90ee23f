#include "web/pagedocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

std::optional<HtmlForm> parseForm(const QJsonValue &value, int index) {
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.value("n").isString() || !object.value("e").isArray())
        return std::nullopt;
    HtmlForm form;
    form.index = index;
    form.name = object.value("n").toString();
    for (const QJsonValue &item : object.value("e").toArray()) {
        std::optional<HtmlElement> element = parseElement(item);
        if (!element)
            return std::nullopt;
        form.elements.append(*element);
    }
    return form;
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
    return document;
}

} // namespace

bool IsFillable(const HtmlElement &element) {
    const QString tag = lowerAscii(element.tag);
    return tag == u"textarea" || (tag == u"input" && isTextLikeType(element.type));
}

QList<FieldWrite> HtmlDocument::plannedWrites() const {
    QList<FieldWrite> writes;
    for (const HtmlForm &form : forms)
        writes.append(form.writes);
    return writes;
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
const attributeOf = Element.prototype.getAttribute;
const nameOf = (el) => attributeOf.call(el, 'name') ?? '';
const typeOf = (el) => el instanceof HTMLInputElement ? inputTypeOf.call(el) : '';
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
const labelOf = (el) => el.labels ? squeeze(Array.from(el.labels, textIn).join(' ')) : '';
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
const forms = formsOf.call(document);
const out = [];
for (let f = 0; f < forms.length; ++f) {
    const form = forms[f];
    const elements = elementsOf.call(form);
    const list = [];
    for (let i = 0; i < elements.length; ++i) {
        const el = elements[i];
        const item = [tagOf.call(el), typeOf(el), nameOf(el), idOf.call(el)];
        const facts = factsOf(el);
        if (facts)
            item.push(facts);
        list.push(item);
    }
    out.push({n: nameOf(form), e: list});
}
return JSON.stringify({kind: 'html', token: window.__kelvaneToken, url: document.URL, forms: out});
})())JS");
}

QString ApplyScript(const QString &token, const QList<FieldWrite> &writes) {
    QJsonArray list;
    for (const FieldWrite &write : writes)
        list.append(QJsonArray{write.form, write.element, write.key, write.value});
    const QJsonObject plan{{"token", token}, {"writes", list}};
    const QString data = QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));

    return QStringLiteral("((plan, textTypes) => {") + QLatin1String(DomHelpers) +
           QStringLiteral(R"JS(
if (window.__kelvaneToken !== plan.token)
    return -1;
const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const areaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
const dispatch = EventTarget.prototype.dispatchEvent;
const forms = formsOf.call(document);
const elementsByForm = new Map();
let written = 0;
for (const [f, i, key, value] of plan.writes) {
    const elements = elementsByForm.get(f) ??
        elementsByForm.set(f, forms[f] ? elementsOf.call(forms[f]) : []).get(f);
    const el = elements[i];
    if (!el || (nameOf(el) !== key && idOf.call(el) !== key))
        continue;
    if (el instanceof HTMLTextAreaElement)
        areaValue.call(el, value);
    else if (el instanceof HTMLInputElement && textTypes.includes(typeOf(el).toLowerCase()))
        inputValue.call(el, value);
    else
        continue;
    dispatch.call(el, new Event('input', {bubbles: true}));
    dispatch.call(el, new Event('change', {bubbles: true}));
    ++written;
}
return written;
})()JS") + data +
           QStringLiteral(", ") + textLikeTypesAsJson() + QStringLiteral(")");
}
