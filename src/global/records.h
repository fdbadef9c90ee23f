#pragma once

// The byte layout of the data files: fixed records of length-prefixed 8-bit
// strings ("short strings") in the data code page, little-endian numbers, no
// alignment. Long texts spread over k consecutive 255-byte slots.

#include "global/types.h"

#include <QString>
#include <QStringView>
#include <bit>
#include <cstddef>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "the data files are read and written as memory images");

#pragma pack(push, 1)

template <int N> struct TShortString {
    quint8 length;
    char text[N];
};
using TSlot = TShortString<255>;

template <int K> struct TSlotText { TSlot part[K]; };

struct TSiteFileRecord {
    TShortString<50> name;
    TSlotText<2> url;
    quint8 gap;
    qint32 category;
    double submitted;
    qint32 period;
    TSlotText<2> field;
    TSlotText<4> value;
    quint8 login;
    TSlotText<2> loginurl;
    TShortString<50> userfield;
    TShortString<50> passfield;
    TShortString<30> username;
    TShortString<30> password;
    quint8 tail[7];
};

struct TProfileFileRecord {
    TShortString<30> profilename;
    TShortString<50> firstname;
    TShortString<50> lastname;
    TShortString<100> fullname;
    TShortString<100> email;
    TShortString<255> address1;
    TShortString<255> address2;
    TShortString<30> city;
    TShortString<50> state;
    TShortString<30> country;
    TShortString<10> zip;
    TShortString<100> phone;
    TShortString<100> organization;
    TShortString<100> job;
    TShortString<255> url;
    TShortString<200> title;
    TShortString<200> subtitle;
    TShortString<200> keyword;
    TSlotText<4> shortdesc;
    TSlotText<40> longdesc;
    TShortString<200> category;
    TShortString<200> subcategory;
    TShortString<255> optional1;
    TShortString<255> optional2;
    TShortString<255> optional3;
    TSlotText<4> optional4;
    TSlotText<4> optional5;
    TShortString<255> padurl;
    TShortString<32> regnow;
    TShortString<32> shareit;
    TShortString<32> plimus;
    TShortString<255> backlink;
    TShortString<64> lisence;
};

#pragma pack(pop)

static_assert(sizeof(TSiteFileRecord) == 2800);
static_assert(offsetof(TSiteFileRecord, category) == 564);
static_assert(offsetof(TSiteFileRecord, field) == 580);
static_assert(offsetof(TSiteFileRecord, login) == 2116);
static_assert(offsetof(TSiteFileRecord, password) == 2762);
static_assert(sizeof(TProfileFileRecord) == 17291);
static_assert(offsetof(TProfileFileRecord, shortdesc) == 2133);
static_assert(offsetof(TProfileFileRecord, longdesc) == 3157);
static_assert(offsetof(TProfileFileRecord, optional4) == 14567);
static_assert(offsetof(TProfileFileRecord, lisence) == 17226);

// The characters a stored text field keeps: N for a short string, 255 k for a
// k-slot text. Every limit on a text that goes into a data file comes from here:
// StoredWidth<&TSiteFileRecord::url> is 510.
template <typename Field> struct StoredWidthOf;
template <int N> struct StoredWidthOf<TShortString<N>> : std::integral_constant<int, N> {};
template <int K>
struct StoredWidthOf<TSlotText<K>> : std::integral_constant<int, K *int(sizeof(TSlot::text))> {};
template <typename Record, typename Field> constexpr int WidthOfMember(Field Record::*) {
    return StoredWidthOf<Field>::value;
}
template <auto Member> inline constexpr int StoredWidth = WidthOfMember(Member);

static_assert(StoredWidth<&TSiteFileRecord::value> == 1020);
static_assert(StoredWidth<&TProfileFileRecord::longdesc> == 10200);

// Short strings: the first 255 code units, converted, cut to the capacity.
// A length byte beyond the capacity (a damaged record) is cut to it.
void WriteShortString(QStringView text, quint8 &length, char *bytes, int capacity);
QString ReadShortString(quint8 length, const char *bytes, int capacity);

template <int N> void ToShortString(QStringView text, TShortString<N> &out) {
    WriteShortString(text, out.length, out.text, N);
}
template <int N> QString FromShortString(const TShortString<N> &in) {
    return ReadShortString(in.length, in.text, N);
}

// Slot texts: slot i holds code units 255(i-1)+1 .. 255i; the rest is empty.
void SplitToSlots(QStringView text, TSlot *parts, int k);
QString JoinSlots(const TSlot *parts, int k);

template <int K> void SplitToSlots(QStringView text, TSlotText<K> &out) {
    SplitToSlots(text, out.part, K);
}
template <int K> QString JoinSlots(const TSlotText<K> &in) {
    return JoinSlots(in.part, K);
}

TSiteFileRecord SiteToRecord(const TStringsite &site);
TStringsite SiteFromRecord(const TSiteFileRecord &record);
TProfileFileRecord ProfileToRecord(const TStringprofile &profile);
TStringprofile ProfileFromRecord(const TProfileFileRecord &record);

// Fill a record that is already all zero bytes (the save path zeroes a whole
// file buffer at once).
void FillSiteRecord(const TStringsite &site, TSiteFileRecord &record);
void FillProfileRecord(const TStringprofile &profile, TProfileFileRecord &record);
