#include "global/records.h"

#include "global/clock.h"
#include "global/codepage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int SlotCapacity = 255;

QString FromSlotBytes(const TSlot &slot) {
    return ReadShortString(slot.length, slot.text, SlotCapacity);
}

} // namespace

void WriteShortString(QStringView text, quint8 &length, char *bytes, int capacity) {
    const QStringView head = text.left(SlotCapacity);
    length = static_cast<quint8>(EncodeInto(head, bytes, capacity));
}

QString ReadShortString(quint8 length, const char *bytes, int capacity) {
    return FromCodePage(bytes, std::min<int>(length, capacity));
}

void SplitToSlots(QStringView text, TSlot *parts, int k) {
    for (int i = 0; i < k; ++i) {
        const qsizetype from = qsizetype(i) * SlotCapacity;
        const QStringView part = from < text.size() ? text.mid(from, SlotCapacity) : QStringView();
        WriteShortString(part, parts[i].length, parts[i].text, SlotCapacity);
    }
}

QString JoinSlots(const TSlot *parts, int k) {
    if (k == 2) {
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

void FillSiteRecord(const TStringsite &s, TSiteFileRecord &r) {
    ToShortString(s.name, r.name);
    SplitToSlots(s.url, r.url);
    r.category = s.category;
    r.submitted = s.submitted;
    r.period = s.period;
    SplitToSlots(s.field, r.field);
    SplitToSlots(s.value, r.value);
    r.login = s.login ? 1 : 0;
    SplitToSlots(s.loginurl, r.loginurl);
    ToShortString(s.userfield, r.userfield);
    ToShortString(s.passfield, r.passfield);
    ToShortString(s.username, r.username);
    ToShortString(s.password, r.password);
}

TSiteFileRecord SiteToRecord(const TStringsite &site) {
    TSiteFileRecord record;
    std::memset(&record, 0, sizeof record);
    FillSiteRecord(site, record);
    return record;
}

TStringsite SiteFromRecord(const TSiteFileRecord &r) {
    TStringsite s;
    s.name = FromShortString(r.name);
    s.url = JoinSlots(r.url);
    s.category = r.category;
    // A day no date can name (NaN, 1e300) would make a log line that never
    // reads back: it counts as never submitted.
    s.submitted = IsUsableDay(r.submitted) ? r.submitted : 0;
    s.period = r.period;
    s.field = JoinSlots(r.field);
    s.value = JoinSlots(r.value);
    s.login = r.login != 0;
    s.loginurl = JoinSlots(r.loginurl);
    s.userfield = FromShortString(r.userfield);
    s.passfield = FromShortString(r.passfield);
    s.username = FromShortString(r.username);
    s.password = FromShortString(r.password);
    return s;
}

// Applies op to each (text field, record field) pair in declared order.
#define KELVANE_PROFILE_FIELDS(op, P, R)                                                           \
    op(P.profilename, R.profilename);                                                              \
    op(P.firstname, R.firstname);                                                                  \
    op(P.lastname, R.lastname);                                                                    \
    op(P.fullname, R.fullname);                                                                    \
    op(P.email, R.email);                                                                          \
    op(P.address1, R.address1);                                                                    \
    op(P.address2, R.address2);                                                                    \
    op(P.city, R.city);                                                                            \
    op(P.state, R.state);                                                                          \
    op(P.country, R.country);                                                                      \
    op(P.zip, R.zip);                                                                              \
    op(P.phone, R.phone);                                                                          \
    op(P.organization, R.organization);                                                            \
    op(P.job, R.job);                                                                              \
    op(P.url, R.url);                                                                              \
    op(P.title, R.title);                                                                          \
    op(P.subtitle, R.subtitle);                                                                    \
    op(P.keyword, R.keyword);                                                                      \
    op(P.shortdesc, R.shortdesc);                                                                  \
    op(P.longdesc, R.longdesc);                                                                    \
    op(P.category, R.category);                                                                    \
    op(P.subcategory, R.subcategory);                                                              \
    op(P.optional1, R.optional1);                                                                  \
    op(P.optional2, R.optional2);                                                                  \
    op(P.optional3, R.optional3);                                                                  \
    op(P.optional4, R.optional4);                                                                  \
    op(P.optional5, R.optional5);                                                                  \
    op(P.padurl, R.padurl);                                                                        \
    op(P.regnow, R.regnow);                                                                        \
    op(P.shareit, R.shareit);                                                                      \
    op(P.plimus, R.plimus);                                                                        \
    op(P.backlink, R.backlink);                                                                    \
    op(P.lisence, R.lisence)

namespace {

template <int N> void Store(const QString &text, TShortString<N> &out) {
    ToShortString(text, out);
}
template <int K> void Store(const QString &text, TSlotText<K> &out) {
    SplitToSlots(text, out);
}
template <int N> void Load(QString &text, const TShortString<N> &in) {
    text = FromShortString(in);
}
template <int K> void Load(QString &text, const TSlotText<K> &in) {
    text = JoinSlots(in);
}

} // namespace

void FillProfileRecord(const TStringprofile &p, TProfileFileRecord &r) {
    KELVANE_PROFILE_FIELDS(Store, p, r);
}

TProfileFileRecord ProfileToRecord(const TStringprofile &profile) {
    TProfileFileRecord record;
    std::memset(&record, 0, sizeof record);
    FillProfileRecord(profile, record);
    return record;
}

TStringprofile ProfileFromRecord(const TProfileFileRecord &r) {
    TStringprofile p;
    KELVANE_PROFILE_FIELDS(Load, p, r);
    return p;
}
