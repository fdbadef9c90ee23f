#include "web/fieldfocus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

FieldFocus FocusAfterFill(const HtmlDocument &document) {
    const HtmlForm *filled = nullptr;
    for (const HtmlForm &form : document.forms)
        if (!form.writes.isEmpty() && (!filled || form.writes.size() > filled->writes.size()))
            filled = &form;
    FieldFocus focus{document.token, filled ? filled->index : 0, {}};
    if (filled)
        for (qsizetype i = 0; i < filled->elements.size(); ++i)
            if (IsFillable(filled->elements[i]))
                focus.fields.append(int(i));
    return focus;
}

// A field hidden from sight (no box, hidden, transparent, or moved off the
// page, as spam traps are) is not where the user types next. The fields are
// found as the snapshot found them: a form's elements, or the fields of no form.
QString FocusFieldScript(const FieldFocus &focus) {
    QJsonArray fields;
    for (int field : focus.fields)
        fields.append(field);
    const QJsonObject plan{{"token", focus.token}, {"form", focus.form}, {"fields", fields}};
    return QStringLiteral(R"JS(((plan) => {
if (window.__kelvaneToken !== plan.token)
    return false;
const formsOf = Object.getOwnPropertyDescriptor(Document.prototype, 'forms').get;
const elementsOf = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'elements').get;
const form = formsOf.call(document)[plan.form];
const controls = plan.form < 0
    ? Array.prototype.filter.call(document.querySelectorAll('input, select, textarea'),
                                  el => el.form === null)
    : form ? elementsOf.call(form) : [];
const seen = (el) => {
    const box = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    return box.width > 0 && box.height > 0 && style.visibility === 'visible' &&
        Number(style.opacity) > 0 && box.right + scrollX > 0 && box.bottom + scrollY > 0;
};
for (const i of plan.fields) {
    const el = controls[i];
    if (!el || !el.isConnected || el.matches(':disabled') || el.readOnly || el.value !== '' || !seen(el))
        continue;
    el.focus();
    return document.activeElement === el;
}
return false;
})()JS") + QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact)) +
           QStringLiteral(")");
}
