/*
 * Keeps a submission log per profile. The file log/<profile>.txt holds one line per site, in the
 * order of Sites: the site's domain key, "=" and its day number, each line ending in CR LF.
 * Reading pairs the file's lines with Sites by position, and a site whose line is missing or whose
 * key differs reads as never submitted (day 0). Removing or appending rewrites an existing log and
 * leaves a profile without one alone. WriteLog and ReadLog report failures as errors; the other
 * calls return them.
 */
#include "global/clock.h"
#include "global/codepage.h"
#include "global/domainkey.h"
#include "global/fileio.h"
#include "global/global.h"
#include "global/report.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

const QString LogFolder = QStringLiteral("log");

// The log file of base path "log/" + profile name. The name must stay a plain
// file name inside the folder "log". Every log operation first makes sure the
// folder exists; when it cannot be made, the file operation that follows
// fails and says why.
FileOutcome LogFilePath(const QString &basePath, QString &path) {
    const bool prefixed =
        basePath.startsWith(LogFolder + '/') || basePath.startsWith(LogFolder + '\\');
    // The name is everything after "log" and one separator: log\Alice gives Alice and the path
    // log/Alice.txt.
    const QString name = basePath.mid(LogFolder.size() + 1);
    if (!prefixed || !IsUsableLogName(name))
        return FileOutcome::Failure(
            QStringLiteral(
                "Invalid log file name \"%1\": a profile name used as a log file name "
                "cannot hold a path separator or a control character, or lead outside the "
                "folder \"log\".")
                .arg(basePath + ".txt"));
    path = LogFolder + '/' + name + ".txt";
    QDir().mkpath(LogFolder);
    return {};
}

} // namespace

QString LogPath(const QString &profile) {
    return LogFolder + '/' + profile;
}

bool IsUsableLogName(const QString &profile) {
    // A name of "." or ".." would name the folder log or its parent rather than a file in it.
    if (profile == u"." || profile == u"..")
        return false;
    return std::none_of(profile.begin(), profile.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 32; });
}

namespace {

void AppendLogLine(QByteArray &out, const QString &url, QByteArrayView day) {
    AppendInCodePage(out, DomainKeyOf(url));
    out += '=';
    out += day;
    out += "\r\n";
}

QByteArray DayText(double submitted) {
    // Truncated toward zero: a day of 45123.75 writes 45123.
    return QByteArray::number(qint64(std::trunc(submitted)));
}

// Lines end at LF or CR LF; past the end of the file a line is empty.
class LineReader {
public:
    explicit LineReader(const QByteArray &bytes) : bytes_(bytes) {}
    QByteArrayView next() {
        if (pos_ >= bytes_.size())
            return {};
        qsizetype end = bytes_.indexOf('\n', pos_);
        const qsizetype stop = end < 0 ? bytes_.size() : end;
        qsizetype length = stop - pos_;
        // Only a CR just before the LF is dropped, so a last line without LF keeps a trailing CR;
        // "a\r\nb" gives "a", then "b", then empty views.
        if (end >= 0 && length > 0 && bytes_[stop - 1] == '\r')
            --length;
        const QByteArrayView line = QByteArrayView(bytes_).sliced(pos_, length);
        pos_ = end < 0 ? bytes_.size() : end + 1;
        return line;
    }

private:
    // Refers to the caller's bytes, which must outlive the reader.
    const QByteArray &bytes_;
    qsizetype pos_ = 0;
};

// Whether the key before the first "=" is the domain key. A line without
// "=" has no key at all, so it never matches, not even an empty domain key.
bool KeyMatches(QByteArrayView line, QStringView domain) {
    const qsizetype eq = line.indexOf('=');
    return eq >= 0 && EqualsInCodePage(domain, line.first(eq));
}

QByteArrayView DayTextOf(QByteArrayView line) {
    // Called only after KeyMatches, so the line holds an "=" and the day text is what follows the
    // first one.
    return line.sliced(line.indexOf('=') + 1);
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> ParseDay(QByteArrayView text) {
    qsizetype i = (text.startsWith('-') || text.startsWith('+')) ? 1 : 0;
    // At most 18 digits keep the value below 10^18, so value * 10 cannot overflow; a bare sign or
    // empty text is rejected, and "-12" gives -12.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return text.startsWith('-') ? -value : value;
}

void ReportSaveLog(const FileOutcome &outcome) {
    if (!outcome.ok)
        Report(ReportKind::Error, "Cannot save log data. " + outcome.error);
}

void ReportLoadLog(const FileOutcome &outcome) {
    if (!outcome.ok)
        Report(ReportKind::Error, "Cannot load log data. " + outcome.error);
}

template <typename DayOf> FileOutcome WriteLogLines(const QString &basePath, DayOf dayOf) {
    QString path;
    FileOutcome outcome = LogFilePath(basePath, path);
    if (!outcome.ok)
        return outcome;
    QByteArray bytes;
    bytes.reserve(Sites.size() * 32);
    for (const TStringsite &site : Sites)
        AppendLogLine(bytes, site.url, dayOf(site));
    return SaveFileAtomically(path, bytes);
}

FileOutcome ReadLogInto(const QString &basePath) {
    QString path;
    FileOutcome outcome = LogFilePath(basePath, path);
    if (!outcome.ok)
        return outcome;
    if (!QFileInfo::exists(path)) {
        // With no log every site reads as never submitted, and that is not a failure.
        for (TStringsite &site : Sites)
            site.submitted = 0;
        return {};
    }
    QByteArray bytes;
    outcome = ReadWholeFile(path, bytes);
    if (!outcome.ok)
        return outcome;
    LineReader lines(bytes);
    for (TStringsite &site : Sites) {
        const QByteArrayView line = lines.next();
        // Lines pair with sites by position: when the log has fewer lines than Sites holds, the
        // remaining sites read empty lines and get day 0.
        if (!KeyMatches(line, DomainKeyOf(site.url))) {
            site.submitted = 0;
            continue;
        }
        const QByteArrayView dayText = DayTextOf(line);
        const std::optional<qint64> day = ParseDay(dayText);
        // A bad day stops the read: sites before it hold their new days, and those after it keep
        // the days they had.
        if (!day)
            return FileOutcome::Failure(QStringLiteral("'%1' is not a valid integer value")
                                            .arg(FromCodePage(dayText.data(), dayText.size())));
        // A day no date can name reads as 0, as it does in the data file records.
        site.submitted = IsUsableDay(double(*day)) ? double(*day) : 0;
    }
    return {};
}

// Saves what `edit` makes of an existing log's bytes; a profile without a
// log is left alone.
template <typename Edit> FileOutcome EditExistingLog(const QString &basePath, Edit edit) {
    QString path;
    FileOutcome outcome = LogFilePath(basePath, path);
    // A missing log returns the successful outcome without writing anything.
    if (!outcome.ok || !QFileInfo::exists(path))
        return outcome;
    QByteArray bytes;
    outcome = ReadWholeFile(path, bytes);
    if (!outcome.ok)
        return outcome;
    return SaveFileAtomically(path, edit(std::move(bytes)));
}

FileOutcome RemoveLine(const QString &basePath, const QString &url) {
    return EditExistingLog(basePath, [&](const QByteArray &bytes) {
        const QString domain = GetDomain(url);
        LineReader lines(bytes);
        QByteArray kept;
        kept.reserve(bytes.size());
        // Reads as many lines as Sites holds and keeps, each ending in CR LF, every one whose key
        // is not the domain of url.
        for (qsizetype i = 0; i < Sites.size(); ++i) {
            const QByteArrayView line = lines.next();
            if (!KeyMatches(line, domain)) {
                kept += line;
                kept += "\r\n";
            }
        }
        return kept;
    });
}

FileOutcome AppendLine(const QString &basePath, const QString &url) {
    return EditExistingLog(basePath, [&](QByteArray bytes) {
        // A last line without a line end gets one, so the new line starts on its own.
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
        // The new site starts with day 0, never submitted.
        AppendLogLine(bytes, url, "0");
        return bytes;
    });
}

} // namespace

FileOutcome CreateLog(const QString &basePath) {
    // Writes every site with day 0.
    return WriteLogLines(basePath, [](const TStringsite &) { return QByteArray("0"); });
}

void WriteLog(const QString &basePath) {
    ReportSaveLog(
        WriteLogLines(basePath, [](const TStringsite &site) { return DayText(site.submitted); }));
}

void ReadLog(const QString &basePath) {
    ReportLoadLog(ReadLogInto(basePath));
}

FileOutcome RemoveFromLog(const QString &basePath, const QString &url) {
    return RemoveLine(basePath, url);
}

FileOutcome AppendToLog(const QString &basePath, const QString &url) {
    return AppendLine(basePath, url);
}
