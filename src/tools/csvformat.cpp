/*
 * Writes and reads CSV. CsvLine quotes the cells that need it and ends the line with CRLF;
 * ParseCsv runs libcsv strictly over the whole input while a Collector, reached through the
 * OnField and OnRowEnd callbacks, decodes each field as UTF-8 and gathers rows.
 */
#include "tools/csvformat.h"

#include <QStringDecoder>
#include <csv.h>

namespace {

// Quotes inside a quoted cell are doubled: say "hi" is written as "say ""hi""".
QByteArray Quoted(const QString &cell) {
    QByteArray bytes = cell.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') &&
        !bytes.contains('\n'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// Collects fields and rows from libcsv; the first broken field ends it.
struct Collector {
    QList<QStringList> *rows;
    QStringList current;
    std::optional<QString> error;

    void field(const char *bytes, size_t length) {
        // A new stateless decoder per field keeps one field's bad bytes from affecting the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(QByteArrayView(bytes, qsizetype(length)));
        // Only the first encoding error is kept, and the field is still added; rows->size() is the
        // row being built, 0 for the header.
        if (utf8.hasError() && !error)
            error = QStringLiteral("row %1, column %2: the text is not valid UTF-8")
                        .arg(rows->size())
                        .arg(current.size() + 1);
        current.append(text);
    }
    void endRow() {
        rows->append(current);
        current.clear();
    }
};

void OnField(void *bytes, size_t length, void *data) {
    static_cast<Collector *>(data)->field(static_cast<const char *>(bytes), length);
}

void OnRowEnd(int, void *data) {
    static_cast<Collector *>(data)->endRow();
}

// Treating no character as space keeps leading and trailing blanks in fields.
int NoSpaceTrimming(unsigned char) {
    return 0;
}

} // namespace

QByteArray CsvLine(const QStringList &cells) {
    QByteArray line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        line += Quoted(cells[i]);
    }
    return line + "\r\n";
}

std::optional<QString> ParseCsv(const QByteArray &input, QList<QStringList> &rows) {
    QByteArrayView data(input);
    // A UTF-8 byte order mark is dropped so it does not join the first header cell.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return QStringLiteral("out of memory");
    csv_set_space_func(&parser, NoSpaceTrimming);
    Collector collector{&rows, {}, std::nullopt};
    const size_t parsed =
        csv_parse(&parser, data.data(), size_t(data.size()), OnField, OnRowEnd, &collector);
    // csv_fini ends a last row that has no line break; with CSV_STRICT_FINI an unclosed quote
    // there is an error.
    const bool complete =
        parsed == size_t(data.size()) && csv_fini(&parser, OnField, OnRowEnd, &collector) == 0;
    std::optional<QString> error;
    if (!complete)
        error = QStringLiteral("row %1: malformed CSV (%2)")
                    .arg(rows.size())
                    .arg(QString::fromUtf8(csv_strerror(csv_error(&parser))));
    csv_free(&parser);
    // A structural error takes precedence over an encoding error; rows may already hold the rows
    // read before either.
    return error ? error : collector.error;
}
