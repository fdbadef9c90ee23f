/*
 * Builds site and profile records with every field of the recordfields tables set. Each text is
 * filled to its field's exact width and marked with record and field numbers. Other members get
 * fixed values that depend on the record.
 */
#include "support/everyfield.h"

#include "global/recordfields.h"

namespace {

// For record 2, field 3 the mark is "r2f3é". The filler repeats after it, cut to width. When width
// is at least twice the mark, the mark also ends the text, so a cut at either end shows.
QString MarkedText(int record, int place, int width) {
    const QString mark = QStringLiteral("r%1f%2\u00e9").arg(record).arg(place);
    // One list item, so that a site's field and value lists match.
    const QString filler = QStringLiteral("ab\"c\"d\u20ac;");
    QString text = (mark + filler.repeated(width / filler.size() + 1)).left(width);
    if (width >= 2 * mark.size())
        text.replace(width - mark.size(), mark.size(), mark);
    return text;
}

template <typename Record, std::size_t N>
Record WithEveryField(const std::array<RecordField<Record>, N> &fields, int record) {
    Record filled;
    for (std::size_t place = 0; place < N; ++place) {
        const RecordField<Record> &field = fields[place];
        std::visit(
            [&](auto member) {
                auto &value = filled.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, QString>)
                    value = MarkedText(record, int(place), field.width);
                else if constexpr (std::is_same_v<Value, bool>)
                    value = true;
                else if constexpr (std::is_same_v<Value, double>)
                    value = 40000.25 + record;
                else if (field.kind == FieldKind::Category)
                    value = (record + 1) % CategoryCount;
                else
                    value = -17 - record;
            },
            field.member);
    }
    return filled;
}

} // namespace

TStringsite SiteWithEveryField(int record) {
    return WithEveryField(SiteFields, record);
}

TStringprofile ProfileWithEveryField(int record) {
    return WithEveryField(ProfileFields, record);
}
