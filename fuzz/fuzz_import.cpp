// The CSV and JSON import of kelvane-data over arbitrary input. Whatever it
// accepts survives the data file unchanged and exports to text that imports
// back to the same records.

#include "fuzzsupport.h"
#include "global/records.h"

#include "tools/exporttext.h"
#include "tools/importtext.h"

#include <cstdint>

namespace {

// Rejecting input is a valid outcome; whatever import accepts and the storage and editor checks
// pass must survive conversion to a file record and back, and a full export and re-import in the
// same format.
template <typename Record, typename ToRecord, typename FromRecord>
void CheckRoundTrips(const Schema<Record> &schema, const QByteArray &input, const QString &format,
                     ToRecord toRecord, FromRecord fromRecord) {
    QList<Record> records;
    const auto error = format == "json" ? RecordsFromJson(schema, input, records)
                                        : RecordsFromCsv(schema, input, records);
    // An error or a failed check ends this input without a finding.
    if (error || CheckStorable(records) || CheckEditorRules(QList<Record>(), records))
        return;
    for (const Record &record : records)
        FUZZ_CHECK(fromRecord(toRecord(record)) == record);

    const QByteArray text = ExportText(schema, records, format);
    QList<Record> again;
    const auto reread = format == "json" ? RecordsFromJson(schema, text, again)
                                         : RecordsFromCsv(schema, text, again);
    FUZZ_CHECK(!reread);
    FUZZ_CHECK(again == records);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first byte is read below, so an empty input is skipped.
    if (size == 0)
        return 0;
    // The first byte picks the case and is not part of the input: bit 0 selects JSON over CSV and
    // bit 1 profiles over sites, so 0x03 tests profile JSON.
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString format = data[0] & 1 ? "json" : "csv";
    if (data[0] & 2)
        CheckRoundTrips(ProfileSchema(), input, format, ProfileToRecord, ProfileFromRecord);
    else
        CheckRoundTrips(SiteSchema(), input, format, SiteToRecord, SiteFromRecord);
    return 0;
}
