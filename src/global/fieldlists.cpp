/*
 * Splits and joins the comma-separated field lists, where an item may be quoted between "|" signs,
 * replaces variable names with a profile's values, and derives the domain keys that sites are
 * matched by. SplitList reads items by hand, while JoinList puts every item in quotes, and
 * MergeFieldList uses both to drop repeated items. The variable tables are built once, on first
 * use, from ProfileFields and kept in function statics with the same row order. DomainKeyOf cuts
 * its key straight out of the address's UTF-16 code units. HostKeyOf goes through QUrl and falls
 * back to that text rule when there is no host.
 */
#include "global/domainkey.h"
#include "global/global.h"
#include "global/recordfields.h"
#include "global/report.h"

#include <QUrl>
#include <new>
#include <string_view>

namespace {

constexpr auto HomeAddress = "https://kelvane.example/";
constexpr auto AffiliateAddress = "https://kelvane.example/affiliate";

// Code units 1 to 32 are blanks. NUL is not a blank, but SplitList has already cut the text at the
// first NUL.
bool IsBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads a "|"-quoted item starting after the opening "|"; a doubled "|"
// stands for one "|".
QString ReadQuotedItem(QStringView text, qsizetype &pos) {
    // On return, pos is just past the closing "|". Example: `a||b|,c` gives "a|b" with pos on the
    // ",". A quote that is never closed takes the rest of the text.
    QString item;
    while (pos < text.size()) {
        if (text[pos] != '|') {
            item += text[pos++];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == '|') {
            item += '|';
            pos += 2;
            continue;
        }
        ++pos;
        return item;
    }
    return item;
}

// A blank ends a plain item just as a comma does. So "a b" splits into "a" and "b" without any
// comma between them.
QString ReadPlainItem(QStringView text, qsizetype &pos) {
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] != ',' && !IsBlank(text[pos]))
        ++pos;
    return text.mid(start, pos - start).toString();
}

void SkipBlanks(QStringView text, qsizetype &pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// Only ASCII capitals fold; nothing else changes.
QString FoldAscii(const QString &text) {
    // Non-ASCII letters keep their case, so ResolveVariable ignores case only for A to Z.
    QString folded = text;
    for (QChar &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

// The fields that variables stand for, in table order.
const QList<const ProfileField *> &VariableFields() {
    // Keeps pointers into ProfileFields, and only for fields whose variable name is not empty. Row
    // i here is row i of VariableNames and FoldedVariableNames.
    static const QList<const ProfileField *> fields = [] {
        QList<const ProfileField *> out;
        for (const ProfileField &field : ProfileFields)
            if (*field.variable)
                out.append(&field);
        return out;
    }();
    return fields;
}

const QStringList &FoldedVariableNames() {
    // The folded names keep the same order, so an indexOf here is a row of VariableFields.
    static const QStringList names = [] {
        QStringList out;
        for (const QString &name : VariableNames())
            out.append(FoldAscii(name));
        return out;
    }();
    return names;
}

// Every site's domain key is taken on each log read, so the searches are
// plain loops over the code units: no call per candidate character.
bool HasAt(const char16_t *text, qsizetype size, qsizetype at, std::u16string_view word) {
    // A start before 0 or a word running past the end gives false. This lets SchemeCut test p - 5
    // without checking bounds: "://" at 2 tests -3.
    if (at < 0 || at + qsizetype(word.size()) > size)
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (text[at + qsizetype(i)] != word[i])
            return false;
    return true;
}

// Returns the first match at or after from, or -1 when there is none.
qsizetype Find(const char16_t *text, qsizetype size, qsizetype from, std::u16string_view word) {
    for (qsizetype i = from; i + qsizetype(word.size()) <= size; ++i)
        if (text[i] == word.front() && HasAt(text, size, i, word))
            return i;
    return -1;
}

// How many leading code units the scheme rule drops: 8 when "https://"
// occurs anywhere, else 7 for "http://", else 6 for "ftp://", else 0.
qsizetype SchemeCut(const char16_t *text, qsizetype size) {
    bool http = false;
    bool ftp = false;
    for (qsizetype p = Find(text, size, 0, u"://"); p >= 0; p = Find(text, size, p + 1, u"://")) {
        if (HasAt(text, size, p - 5, u"https"))
            return 8;
        http = http || HasAt(text, size, p - 4, u"http");
        ftp = ftp || HasAt(text, size, p - 3, u"ftp");
    }
    return http ? 7 : ftp ? 6 : 0;
}

} // namespace

QStringList SplitList(const QString &source) {
    // Text after the first NUL is ignored.
    const qsizetype nul = source.indexOf(QChar(0));
    const QStringView text = QStringView(source).left(nul < 0 ? source.size() : nul);
    QStringList items;
    qsizetype pos = 0;
    SkipBlanks(text, pos);
    // The empty string gives an empty list. ",," gives three empty items.
    while (pos < text.size()) {
        if (text[pos] == '|') {
            ++pos;
            items.append(ReadQuotedItem(text, pos));
        } else {
            items.append(ReadPlainItem(text, pos));
        }
        SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ',') {
            // Only a comma that is the very last code unit adds an empty item. "a," gives ["a",
            // ""], but "a, " gives ["a"].
            if (pos == text.size() - 1)
                items.append(QString());
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return items;
}

// Every item is quoted, so ["a", "b c"] gives "|a|,|b c|". An empty list gives "".
QString JoinList(const QStringList &items) {
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += '|' + items[i] + '|';
    }
    return text;
}

bool IsInList(const QStringList &items, const QString &text) {
    return items.contains(text);
}

// Keeps the first of equal items, compared with case, in their order. Example: "b,a,b" gives
// "|b|,|a|".
QString MergeFieldList(const QString &text) {
    QStringList kept;
    for (const QString &item : SplitList(text))
        if (!IsInList(kept, item))
            kept.append(item);
    return JoinList(kept);
}

bool ListsMatch(const QString &fields, const QString &values) {
    try {
        // Only the counts are compared, not the items.
        return SplitList(fields).size() == SplitList(values).size();
    } catch (const std::bad_alloc &) {
        // Running out of memory is reported and counts as a mismatch.
        Report(ReportKind::Plain, QStringLiteral("Out of memory"));
        return false;
    }
}

const QStringList &VariableNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const ProfileField *field : VariableFields())
            out.append(QString::fromLatin1(field->variable));
        return out;
    }();
    return names;
}

QString ResolveVariable(const QString &item, int profileIndex) {
    // With no such profile, the item is returned as it stands.
    if (profileIndex < 0 || profileIndex >= Profiles.size())
        return item;
    const qsizetype row = FoldedVariableNames().indexOf(FoldAscii(item));
    // text() yields a pointer to a member, which is applied to the chosen profile. "first name"
    // matches "First Name". An item that names no variable comes back unchanged.
    return row < 0 ? item : Profiles[profileIndex].*(VariableFields()[row]->text());
}

QStringView DomainKeyOf(QStringView address) {
    const char16_t *text = address.utf16();
    const qsizetype size = address.size();
    qsizetype start = SchemeCut(text, size);
    if (Find(text, size, start, u"www.") >= 0)
        start += 4;
    qsizetype end = start;
    while (end < size && text[end] != u'/')
        ++end;
    return address.sliced(start, end - start);
}

QString HostKeyOf(const QString &address) {
    QUrl url(address.trimmed());
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(address);
    if (url.host().isEmpty())
        return DomainKeyOf(address).toString();
    QString host = url.host().toLower();
    if (host.startsWith(u"www."))
        host.remove(0, 4);
    return url.port() < 0 ? host : host + u':' + QString::number(url.port());
}

QString GetDomain(const QString &address) {
    // An owned copy of the DomainKeyOf view.
    return DomainKeyOf(address).toString();
}

bool DomainExists(const QString &address) {
    // Compares by the text rule and takes every site's key again on each call.
    const QString domain = GetDomain(address);
    for (const TStringsite &site : Sites)
        if (GetDomain(site.url) == domain)
            return true;
    return false;
}

QString GetLink(const QString &key) {
    if (key == "home")
        return HomeAddress;
    if (key == "affiliate")
        return AffiliateAddress;
    // An unknown key gives an empty string.
    return {};
}

QString AskVariableName(const QString &label,
                        const std::function<std::optional<QString>(const QString &)> &ask) {
    // A valid name is 1 to 20 UTF-16 code units long.
    const auto valid = [](const QString &name) { return !name.isEmpty() && name.size() <= 20; };
    // Drops the label's last character, its ":". So "Phone:" offers "Phone", and an empty label
    // stays empty.
    const QString current = label.chopped(label.isEmpty() ? 0 : 1);
    for (;;) {
        const std::optional<QString> answer = ask(current);
        // Cancelling keeps the label, even one holding a name the prompt would
        // refuse: asking again after a cancel would never end.
        if (!answer)
            return valid(current) ? current + ':' : label;
        if (valid(*answer))
            return *answer + ':';
        // A refused answer is warned about, and the prompt is shown again.
        Report(ReportKind::Warning, "Empty name not allowed. Max length is 20 characters.");
    }
}

QString AskVariableName(const QString &label) {
    return AskVariableName(label, [](const QString &current) {
        return CurrentReporter().prompt("Change Variable Name", "New Variable Name", current);
    });
}
