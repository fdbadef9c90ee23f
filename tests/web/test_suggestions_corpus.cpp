// Suggested values over the real-world corpus: each field the expected
// files list is found among the fields the page document reports, and the
// suggestion is scored against the variable its expected type maps to
// (TYPEMAP.md). Writes the tables of docs/suggestions.md when
// KELVANE_SUGGESTIONS_REPORT names a file.

#include "corpusreadings.h"
#include "page/formfiller.h"
#include "support/corpus.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Expected type -> variable ("" for none), from the table rows of TYPEMAP.md:
// | `TYPE` | fields | pages | variable | note |
QMap<QString, QString> ReadTypeMap() {
    QMap<QString, QString> map;
    static const QRegularExpression row(
        QStringLiteral(R"(^\| `([A-Z0-9_]+)` \|[^|]*\|[^|]*\| ([^|]+?) \|)"));
    for (const QString &line : ReadText(CorpusForms + "/TYPEMAP.md").split('\n')) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch())
            map.insert(match.captured(1),
                       match.captured(2) == u"none" ? QString() : match.captured(2));
    }
    return map;
}

struct ExpectedField {
    QString type;
    QString name;
};

// "TYPE | name | label | value | section" lines; blank lines and comments
// are not fields.
QList<ExpectedField> ReadExpected(const QString &page) {
    QList<ExpectedField> fields;
    const QString path = CorpusForms + "/expected/" + QFileInfo(page).completeBaseName() + ".out";
    for (const QString &line : ReadText(path).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QStringList parts = line.split(QStringLiteral(" | "));
        fields.append({parts.value(0).trimmed(), parts.value(1)});
    }
    return fields;
}

// The page's language, for the report: "i18n_xx" in its name, else the
// language of the few other pages not in English.
QString LanguageOf(const QString &page) {
    static const QRegularExpression i18n(QStringLiteral("i18n_([a-z]{2})"));
    if (const auto match = i18n.match(page); match.hasMatch())
        return match.captured(1);
    static const QMap<QString, QString> others{{"127", "es"}, {"159", "fr"}, {"167", "es"},
                                               {"169", "de"}, {"175", "id"}, {"176", "id"},
                                               {"177", "de"}, {"178", "zh"}, {"179", "zh"}};
    return others.value(page.left(3), QStringLiteral("en"));
}

// A control as the page document reports it, with its suggestion.
struct ReportedField {
    HtmlElement element;
    QString suggestion;
};

// The controls the expected files list: no hidden inputs, no buttons.
bool IsListedControl(const HtmlElement &element) {
    static const QStringList notListed = {"hidden", "submit", "button", "image", "reset"};
    const QString tag = element.tag.toLower();
    return tag == u"select" || tag == u"textarea" ||
           (tag == u"input" && !notListed.contains(element.type.toLower()));
}

QList<ReportedField> ReportedFields(const HtmlDocument &document) {
    QList<ReportedField> fields;
    for (const HtmlForm &form : document.forms) {
        const QStringList suggestions = ElementSuggestions(form);
        for (qsizetype i = 0; i < form.elements.size(); ++i)
            if (IsListedControl(form.elements[i]))
                fields.append({form.elements[i], suggestions[i]});
    }
    return fields;
}

// What the classifier was given, for the list of misses.
QString FactsText(const HtmlElement &e) {
    return QStringLiteral(
               " [%1 %2 id=%3 label=%4 placeholder=%5 autocomplete=%6 aria=%7 before=%8 max=%9]")
        .arg(e.tag, e.type, e.id, e.label, e.placeholder, e.autocomplete, e.ariaLabel, e.textBefore)
        .arg(e.maxLength);
}

enum Group { Mapped, KnownNone, Unknown, GroupCount };

struct Score {
    int fields = 0;
    int right = 0;
    void add(bool ok) {
        ++fields;
        right += ok ? 1 : 0;
    }
    double percent() const { return fields ? 100.0 * right / fields : 100.0; }
    QString cell() const {
        return fields
                   ? QStringLiteral("%1/%2 (%3 %)").arg(right).arg(fields).arg(percent(), 0, 'f', 1)
                   : QStringLiteral("–");
    }
};

struct Tally {
    Score overall[GroupCount];
    QMap<QString, Score> byVariable;
    QMap<QString, std::array<Score, GroupCount>> byLanguage;
    int unmatched = 0;
    QStringList misses;
};

// Walks the expected lines in order and finds each one's control by name
// (or id) from where the last one was found, then from the start: names
// repeat in radio groups and repeated forms, and the fields outside forms
// come last in the page document but anywhere in the expected order.
void ScorePage(const QString &page, const QList<ReportedField> &reported,
               const QMap<QString, QString> &typeMap, Tally &tally) {
    qsizetype cursor = 0;
    QList<bool> used(reported.size(), false);
    const QString language = LanguageOf(page);
    const auto findFrom = [&](qsizetype from, const QString &name) -> qsizetype {
        for (qsizetype i = from; i < reported.size(); ++i)
            if (!used[i] && (reported[i].element.name == name || reported[i].element.id == name))
                return i;
        return -1;
    };
    for (const ExpectedField &expected : ReadExpected(page)) {
        ASSERT_TRUE(typeMap.contains(expected.type)) << expected.type.toStdString();
        const QString wanted = typeMap.value(expected.type);
        QString suggestion;
        qsizetype found = findFrom(cursor, expected.name);
        if (found < 0)
            found = findFrom(0, expected.name);
        if (found >= 0) {
            suggestion = reported[found].suggestion;
            used[found] = true;
            cursor = found + 1;
        } else {
            ++tally.unmatched;
        }
        const Group group = !wanted.isEmpty()                  ? Mapped
                            : expected.type == u"UNKNOWN_TYPE" ? Unknown
                                                               : KnownNone;
        const bool ok = suggestion == wanted;
        tally.overall[group].add(ok);
        tally.byLanguage[language][group].add(ok);
        if (group == Mapped)
            tally.byVariable[wanted].add(ok);
        if (!ok)
            tally.misses.append(QStringLiteral("%1 | %2 | %3 | wanted \"%4\", got \"%5\"%6")
                                    .arg(page, expected.type, expected.name, wanted, suggestion,
                                         found < 0 ? QStringLiteral(" (not reported)")
                                                   : FactsText(reported[found].element)));
    }
}

QString ReportText(const Tally &tally) {
    QString text;
    const auto line = [&](const QString &row) { text += row + '\n'; };
    line(QStringLiteral("### Overall\n"));
    line(QStringLiteral("| group | right |"));
    line(QStringLiteral("|---|---:|"));
    line(QStringLiteral("| type maps to a variable (floor 90 %) | %1 |")
             .arg(tally.overall[Mapped].cell()));
    line(QStringLiteral("| known type that maps to none (floor 95 %) | %1 |")
             .arg(tally.overall[KnownNone].cell()));
    line(QStringLiteral("| `UNKNOWN_TYPE` (floor 85 %) | %1 |").arg(tally.overall[Unknown].cell()));
    line(QStringLiteral("\nExpected fields the page document does not report (counted as no "
                        "suggestion): %1.\n")
             .arg(tally.unmatched));
    line(QStringLiteral("### Per variable (fields whose type maps to it)\n"));
    line(QStringLiteral("| variable | right |"));
    line(QStringLiteral("|---|---:|"));
    for (auto it = tally.byVariable.begin(); it != tally.byVariable.end(); ++it)
        line(QStringLiteral("| %1 | %2 |").arg(it.key(), it.value().cell()));
    line(QStringLiteral("\n### Per language\n"));
    line(QStringLiteral("| language | maps to a variable | known none | `UNKNOWN_TYPE` |"));
    line(QStringLiteral("|---|---:|---:|---:|"));
    for (auto it = tally.byLanguage.begin(); it != tally.byLanguage.end(); ++it)
        line(QStringLiteral("| %1 | %2 | %3 | %4 |")
                 .arg(it.key(), it.value()[Mapped].cell(), it.value()[KnownNone].cell(),
                      it.value()[Unknown].cell()));
    return text;
}

// The report replaces what follows the marker line in the given file, so
// the page's own prose stays.
void WriteReport(const QString &path, const QString &tables) {
    const QString marker = QStringLiteral("<!-- measured tables below -->\n");
    QString page = ReadText(path);
    const qsizetype at = page.indexOf(marker);
    page = (at < 0 ? page + '\n' + marker : page.left(at + marker.size())) + '\n' + tables;
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    ASSERT_TRUE(file.commit());
}

} // namespace

TEST(CorpusSuggestions, MeetTheFloorsOnEveryExpectedField) {
    const QMap<QString, QString> typeMap = ReadTypeMap();
    ASSERT_FALSE(typeMap.isEmpty());

    // Fields outside forms are reported too, as the fill sees them with
    // choices on; the expected files list them.
    const QList<CorpusReading> &readings = CorpusReadings();
    ASSERT_EQ(readings.size(), CorpusPageCount)
        << "the corpus is missing at " << CorpusForms.toStdString();
    Tally tally;
    for (const CorpusReading &reading : readings) {
        SCOPED_TRACE(reading.page.toStdString());
        ScorePage(reading.page, ReportedFields(reading.document[true]), typeMap, tally);
    }

    if (qEnvironmentVariableIsSet("KELVANE_SUGGESTIONS_MISSES"))
        std::printf("%s\n", qPrintable(tally.misses.join('\n')));
    const QString report = qEnvironmentVariable("KELVANE_SUGGESTIONS_REPORT");
    if (!report.isEmpty())
        WriteReport(report, ReportText(tally));

    // The whole corpus was read: the counts of TYPEMAP.md.
    EXPECT_EQ(tally.overall[Mapped].fields, 662);
    EXPECT_EQ(tally.overall[KnownNone].fields, 443);
    EXPECT_EQ(tally.overall[Unknown].fields, 489);
    EXPECT_GE(tally.overall[Mapped].percent(), 90.0) << ReportText(tally).toStdString();
    EXPECT_GE(tally.overall[KnownNone].percent(), 95.0) << ReportText(tally).toStdString();
    EXPECT_GE(tally.overall[Unknown].percent(), 85.0) << ReportText(tally).toStdString();
}
