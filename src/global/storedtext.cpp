/*
 * Finds the first text of a site or profile record that a save and a load would not give back
 * whole. It passes the whole record through its data file record and back, then compares each text
 * field with what returned. WhyNotKept names the cause: too many characters first, then a
 * character the code page lacks, else too many bytes.
 */
#include "global/storedtext.h"

#include "global/codepage.h"
#include "global/records.h"

namespace {

TStringsite AsStored(const TStringsite &site) {
    return SiteFromRecord(SiteToRecord(site));
}

TStringprofile AsStored(const TStringprofile &profile) {
    return ProfileFromRecord(ProfileToRecord(profile));
}

// Why a field that keeps `width` characters gives back `kept` instead of
// `text`; nullopt when it gives the text back whole.
std::optional<QString> WhyNotKept(const QString &subject, const QString &text, const QString &kept,
                                  int width) {
    if (text == kept)
        return std::nullopt;
    // Length is tested first: 60 characters in a 50-wide field report their length even when one
    // of them also lacks an encoding.
    if (text.size() > width)
        return QStringLiteral("%1 is %2 characters long; the data file keeps at most %3")
            .arg(subject)
            .arg(text.size())
            .arg(width);
    if (const std::optional<char32_t> character = FirstUnencodable(text)) {
        // The code point in uppercase hex of at least four digits: 0xE9 shows as 00E9.
        const QString code =
            QString::number(uint(*character), 16).toUpper().rightJustified(4, u'0');
        return QStringLiteral("%1 holds \"%2\" (U+%3), a character the code page %4 of the data "
                              "files cannot store")
            .arg(subject, QString::fromUcs4(&*character, 1), code, CodePageName());
    }
    // Every character fits and encodes, yet the encoded bytes overflow the width.
    return QStringLiteral("%1 takes more bytes in the code page %2 than the %3 the data file keeps")
        .arg(subject, CodePageName())
        .arg(width);
}

template <typename Record, std::size_t N>
std::optional<UnkeptText<Record>> FirstUnkept(const Record &record,
                                              const std::array<RecordField<Record>, N> &fields,
                                              const FieldSubject<Record> &subject) {
    const Record kept = AsStored(record);
    for (const RecordField<Record> &field : fields) {
        // Only Text fields are compared; number and yes/no fields are skipped.
        if (field.kind != FieldKind::Text)
            continue;
        const QString Record::*member = field.text();
        if (std::optional<QString> why =
                WhyNotKept(subject(field), record.*member, kept.*member, field.width))
            return UnkeptText<Record>{&field, std::move(*why)};
    }
    return std::nullopt;
}

} // namespace

std::optional<UnkeptText<TStringsite>> FirstUnkeptText(const TStringsite &site,
                                                       const FieldSubject<TStringsite> &subject) {
    return FirstUnkept(site, SiteFields, subject);
}

std::optional<UnkeptText<TStringprofile>>
FirstUnkeptText(const TStringprofile &profile, const FieldSubject<TStringprofile> &subject) {
    return FirstUnkept(profile, ProfileFields, subject);
}
