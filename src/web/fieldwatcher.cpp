#include "web/fieldwatcher.h"

#include <QJsonArray>
#include <QJsonDocument>

QString ScriptString(const QString &text) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// Reads through the prototypes: a form's named controls shadow its own
// properties. The observer goes when the page is left and comes back with
// it from the back-forward cache.
QString FieldWatcherScript(const QString &secret) {
    return QStringLiteral(R"JS((() => {
if (window.__kelvaneWatching)
    return;
window.__kelvaneWatching = true;
const touched = window.__kelvaneTouched ??= new WeakSet();
const fields = 'input,textarea,select';
const matches = Element.prototype.matches;
const find = Element.prototype.querySelector;
const holdsField = (node) =>
    node instanceof Element && (matches.call(node, fields) || find.call(node, fields) !== null);
let timer = 0;
const report = () => {
    window.__kelvaneFieldsPending = false;
    console.debug(%1);
};
const observer = new MutationObserver((records) => {
    for (const record of records)
        for (const node of record.addedNodes)
            if (holdsField(node)) {
                clearTimeout(timer);
                timer = setTimeout(report, %2);
                window.__kelvaneFieldsPending = true;
                return;
            }
});
const watch = () => observer.observe(document, {childList: true, subtree: true});
watch();
document.addEventListener('input', (event) => {
    if (event.isTrusted)
        touched.add(event.target);
}, true);
window.addEventListener('pagehide', () => {
    observer.disconnect();
    clearTimeout(timer);
    window.__kelvaneFieldsPending = false;
});
window.addEventListener('pageshow', (event) => {
    if (event.persisted)
        watch();
});
})())JS")
        .arg(ScriptString(secret + FieldsReport))
        .arg(FieldsQuietMs);
}

QString FieldsPendingScript() {
    return QStringLiteral("window.__kelvaneFieldsPending === true");
}
