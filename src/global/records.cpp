/*
 * Converts sites and profiles to and from their packed data file records, and reads and writes the
 * short strings and slot texts inside them. Each conversion calls every field's store or load
 * function from the field table, in table order. ToRecord zeroes the record first, so the gap, the
 * tail and every byte past a string's length come out zero.
 */
#include "global/records.h"

#include "global/codepage.h"
#include "global/recordfields.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int SlotCapacity = 255;

QString FromSlotBytes(const TSlot &slot) {
    return ReadShortString(slot.length, slot.text, SlotCapacity);
}

} // namespace

void WriteShortString(QStringView text, quint8 &length, char *bytes, int capacity) {
    // 255 code units is all a length byte can count; the length kept is the byte count EncodeInto
    // reports for the head, narrowed to one byte.
    const QStringView head = text.left(SlotCapacity);
    length = static_cast<quint8>(EncodeInto(head, bytes, capacity));
}

QString ReadShortString(quint8 length, const char *bytes, int capacity) {
    // A damaged length byte cannot read past the array: a length of 60 in a TShortString<50> reads
    // 50 bytes.
    return FromCodePage(bytes, std::min<int>(length, capacity));
}

void SplitToSlots(QStringView text, TSlot *parts, int k) {
    for (int i = 0; i < k; ++i) {
        // Slot i takes code units 255i to 255i + 254, and a slot past the text's end gets length
        // 0: a 300-unit text in two slots fills 255 and 45.
        const qsizetype from = qsizetype(i) * SlotCapacity;
        const QStringView part = from < text.size() ? text.mid(from, SlotCapacity) : QStringView();
        WriteShortString(part, parts[i].length, parts[i].text, SlotCapacity);
    }
}

QString JoinSlots(const TSlot *parts, int k) {
    // Two slots are converted as one run of bytes; for any other count each slot is converted on
    // its own and the texts are joined.
    if (k == 2) {
        // Each length is cut to 255 below, so the two slots never fill more than these 510 bytes.
        char joined[2 * SlotCapacity];
        const int first = std::min<int>(parts[0].length, SlotCapacity);
        const int second = std::min<int>(parts[1].length, SlotCapacity);
        std::memcpy(joined, parts[0].text, first);
        std::memcpy(joined + first, parts[1].text, second);
        return FromCodePage(joined, first + second);
    }
    QString text;
    for (int i = 0; i < k; ++i)
        text += FromSlotBytes(parts[i]);
    return text;
}

namespace {

template <typename Record, std::size_t N>
void StoreFields(const std::array<RecordField<Record>, N> &fields, const Record &record,
                 typename StoredAs<Record>::type &stored) {
    for (const RecordField<Record> &field : fields)
        field.store(record, stored);
}

template <typename Record, std::size_t N>
typename StoredAs<Record>::type ToRecord(const std::array<RecordField<Record>, N> &fields,
                                         const Record &record) {
    typename StoredAs<Record>::type stored;
    std::memset(&stored, 0, sizeof stored);
    StoreFields(fields, record, stored);
    return stored;
}

template <typename Record, std::size_t N>
Record FromRecord(const std::array<RecordField<Record>, N> &fields,
                  const typename StoredAs<Record>::type &stored) {
    Record record;
    for (const RecordField<Record> &field : fields)
        field.load(stored, record);
    return record;
}

} // namespace

void FillSiteRecord(const TStringsite &site, TSiteFileRecord &record) {
    StoreFields(SiteFields, site, record);
}

void FillProfileRecord(const TStringprofile &profile, TProfileFileRecord &record) {
    StoreFields(ProfileFields, profile, record);
}

TSiteFileRecord SiteToRecord(const TStringsite &site) {
    return ToRecord(SiteFields, site);
}

TStringsite SiteFromRecord(const TSiteFileRecord &record) {
    return FromRecord(SiteFields, record);
}

TProfileFileRecord ProfileToRecord(const TStringprofile &profile) {
    return ToRecord(ProfileFields, profile);
}

TStringprofile ProfileFromRecord(const TProfileFileRecord &record) {
    return FromRecord(ProfileFields, record);
}
