/*
 * Builds the JavaScript text of each page script from files in the program's resources, for
 * callers that run it in a page. Each public function keeps one PageScript, built on its first
 * call. That object joins the shared files and the function's file into a fixed head inside an
 * arrow function. Every call then appends only its arguments, as a compact JSON array spread into
 * the function, so a script's text differs between calls only in its arguments.
 */
#include "web/pagescripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <initializer_list>

// The resources of a static library are linked in only when asked for.
static void InitPageScriptResources() {
    Q_INIT_RESOURCE(pagescripts);
}

namespace {

QString ReadScriptFile(const char *name) {
    // Registered before every open, so whichever script is built first finds its files.
    InitPageScriptResources();
    QFile file(QStringLiteral(":/pagescripts/") + QLatin1String(name));
    // A missing file ends the program here, on the first call of the function that needs it,
    // rather than yielding a script with a hole in it.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The page script %s is missing from the program's resources", name);
    return QString::fromUtf8(file.readAll());
}

// A script ready to call: the shared files it builds on and, last, the file
// of its function, read once.
class PageScript {
public:
    PageScript(std::initializer_list<const char *> files) {
        // The last name is the function file and every earlier one a shared file, so the list
        // needs at least one name; for {"pagestate.js", "fieldspending.js"} the head is
        // pagestate.js's text, then "return (" and fieldspending.js's expression.
        const char *function = *(files.end() - 1);
        head_ = QStringLiteral("(() => {\n");
        for (const char *file : files)
            if (file != function)
                head_ += ReadScriptFile(file);
        // The head ends in ")(..." so that call can spread its JSON array as the arguments: with
        // arguments ["s","top"] the text ends in ")(...["s","top"]);", and then the outer function
        // closes and is called.
        head_ += QStringLiteral("return (\n") + ReadScriptFile(function) + QStringLiteral(")(...");
    }

    // The arguments go in as JSON values, never into the script's own text.
    QString call(const QJsonArray &arguments = {}) const {
        return head_ + QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) +
               QStringLiteral(");\n})()");
    }

private:
    QString head_;
};

} // namespace

QString DocumentCompleteScript(const QString &secret) {
    // Static, so this function's files are read only on its first call; every call still returns a
    // fresh text with its own arguments.
    static const PageScript script{"pagestate.js", "documentcomplete.js"};
    return script.call({secret, TopLevelReport});
}

QString DocumentLeavingScript() {
    static const PageScript script{"pagestate.js", "documentleaving.js"};
    return script.call();
}

QString FieldWatcherScript(const QString &secret, const QString &rootEvent) {
    static const PageScript script{"pagestate.js", "domhelpers.js", "fieldwatcher.js"};
    // The secret and the report name are joined here, so the watcher gets the whole report prefix
    // as one string argument.
    return script.call({secret + FieldsReport, FieldsQuietMs, rootEvent});
}

QString ShadowHookScript(const QString &rootEvent) {
    static const PageScript script{"shadowhook.js"};
    return script.call({rootEvent});
}

QString FieldsPendingScript() {
    static const PageScript script{"pagestate.js", "fieldspending.js"};
    return script.call();
}

QString PageQuietScript() {
    static const PageScript script{"pagequiet.js"};
    return script.call();
}

QString PageQuietNowScript(int shortMs, int graceMs) {
    static const PageScript script{"pagequietnow.js"};
    return script.call({shortMs, graceMs});
}

QString SnapshotScript(const SnapshotReading &reading) {
    static const PageScript script{"pagestate.js", "domhelpers.js", "fieldfacts.js", "snapshot.js"};
    // An absent optionsOf goes in as JSON null, meaning every list; an empty list stays an empty
    // array and so names no list.
    const QJsonValue options = reading.optionsOf
                                   ? QJsonValue(QJsonArray::fromStringList(*reading.optionsOf))
                                   : QJsonValue();
    return script.call({QJsonObject{{"facts", reading.facts}, {"options", options}}});
}

QString ApplyScript(const QString &token, const QList<FieldWrite> &writes, WriteScope scope,
                    int run, const QString &secret) {
    static const PageScript script{"pagestate.js", "domhelpers.js", "apply.js"};
    return script.call({WritePlan(token, writes, scope, run), TextInputTypes(), ComponentMark,
                        secret + OptionsReport, ListWaitMs});
}

QString ComponentWriteScript(const QJsonArray &componentWrites) {
    static const PageScript script{"componentwrite.js"};
    return script.call({componentWrites, ComponentMark});
}

QString FocusFieldScript(const FieldFocus &focus) {
    static const PageScript script{"pagestate.js", "domhelpers.js", "fieldfocus.js"};
    // Each field index goes in as a JSON number, after the token of the snapshot the fill was
    // planned on.
    QJsonArray fields;
    for (int field : focus.fields)
        fields.append(field);
    return script.call({focus.token, fields});
}
