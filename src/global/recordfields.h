#pragma once

// Each field of the site and profile records, described once: its member,
// its place in the data file and the width kept there, its column in the
// export format, how the editor names it and the variable that stands for it
// in value lists. The data file conversions, the export columns, the
// editors' boxes, the variable table and the suggestions all read these
// tables, so adding or renaming a field is done here (and in the two structs
// that hold it, which the checks at the end keep in step).

#include "global/clock.h"
#include "global/records.h"
#include "global/types.h"

#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

// What a field holds, beyond its C++ type.
enum class FieldKind { Text, Integer, Category, DayNumber, Boolean };

template <typename Record> struct StoredAs;
template <> struct StoredAs<TStringsite> { using type = TSiteFileRecord; };
template <> struct StoredAs<TStringprofile> { using type = TProfileFileRecord; };

template <typename Record>
using FieldMember =
    std::variant<QString Record::*, qint32 Record::*, double Record::*, bool Record::*>;

template <typename Record> struct RecordField {
    using FileRecord = typename StoredAs<Record>::type;

    const char *name; // the member's name; also its column in the export format
    FieldKind kind;
    FieldMember<Record> member;
    int width;            // characters the data file keeps of a text; 0 for a number
    int storedSize;       // bytes of its place in the data file record
    const char *caption;  // how the editor names it to the user ("Zip Code"), or ""
    const char *variable; // the variable that puts it into a form ("Zip Code"), or ""
    void (*store)(const Record &record, FileRecord &stored);
    void (*load)(const FileRecord &stored, Record &record);

    // The member of a Text field.
    QString Record::*text() const { return std::get<QString Record::*>(member); }
};

using SiteField = RecordField<TStringsite>;
using ProfileField = RecordField<TStringprofile>;

namespace recordfields {

template <typename Member> struct MemberTraits;
template <typename Class, typename Type> struct MemberTraits<Type Class::*> {
    using Owner = Class;
    using Held = Type;
};

template <int N> void Store(const QString &text, TShortString<N> &out) {
    ToShortString(text, out);
}
template <int K> void Store(const QString &text, TSlotText<K> &out) {
    SplitToSlots(text, out);
}
template <int N> void Load(const TShortString<N> &in, QString &text) {
    text = FromShortString(in);
}
template <int K> void Load(const TSlotText<K> &in, QString &text) {
    text = JoinSlots(in);
}

// Numbers are copied as bytes: in the packed record they need not be aligned.
template <typename Number> void StoreNumber(Number value, void *place) {
    std::memcpy(place, &value, sizeof value);
}
template <typename Number> Number LoadNumber(const void *place) {
    Number value;
    std::memcpy(&value, place, sizeof value);
    return value;
}

template <auto Member, auto Stored>
void StoreMember(const typename MemberTraits<decltype(Member)>::Owner &record,
                 typename MemberTraits<decltype(Stored)>::Owner &stored) {
    using Held = typename MemberTraits<decltype(Member)>::Held;
    if constexpr (std::is_same_v<Held, QString>)
        Store(record.*Member, stored.*Stored);
    else if constexpr (std::is_same_v<Held, bool>)
        stored.*Stored = record.*Member ? 1 : 0;
    else
        StoreNumber(record.*Member, &(stored.*Stored));
}

template <auto Member, auto Stored>
void LoadMember(const typename MemberTraits<decltype(Stored)>::Owner &stored,
                typename MemberTraits<decltype(Member)>::Owner &record) {
    using Held = typename MemberTraits<decltype(Member)>::Held;
    if constexpr (std::is_same_v<Held, QString>) {
        Load(stored.*Stored, record.*Member);
    } else if constexpr (std::is_same_v<Held, bool>) {
        record.*Member = stored.*Stored != 0;
    } else if constexpr (std::is_same_v<Held, double>) {
        // The records' only doubles are day numbers. A day no date can name
        // (NaN, 1e300) would make a log line that never reads back: it counts
        // as never submitted.
        const double day = LoadNumber<double>(&(stored.*Stored));
        record.*Member = IsUsableDay(day) ? day : 0;
    } else {
        record.*Member = LoadNumber<Held>(&(stored.*Stored));
    }
}

template <auto Member, auto Stored>
constexpr auto MakeField(const char *name, FieldKind kind, int width, const char *caption,
                         const char *variable) {
    using Record = typename MemberTraits<decltype(Member)>::Owner;
    using Place = typename MemberTraits<decltype(Stored)>::Held;
    static_assert(std::is_same_v<typename MemberTraits<decltype(Stored)>::Owner,
                                 typename StoredAs<Record>::type>);
    return RecordField<Record>{name,
                               kind,
                               Member,
                               width,
                               int(sizeof(Place)),
                               caption,
                               variable,
                               &StoreMember<Member, Stored>,
                               &LoadMember<Member, Stored>};
}

// A text and the short string or slot text that keeps it.
template <auto Member, auto Stored>
constexpr auto Text(const char *name, const char *caption, const char *variable = "") {
    return MakeField<Member, Stored>(name, FieldKind::Text, StoredWidth<Stored>, caption, variable);
}

// A number or a yes/no, kept as it is in memory (a yes/no as one byte).
template <auto Member, auto Stored> constexpr auto Value(const char *name, FieldKind kind) {
    return MakeField<Member, Stored>(name, kind, 0, "", "");
}

template <typename Field, std::size_t N>
constexpr std::size_t StoredBytes(const std::array<Field, N> &fields) {
    std::size_t bytes = 0;
    for (const Field &field : fields)
        bytes += std::size_t(field.storedSize);
    return bytes;
}

template <typename Field, std::size_t N>
constexpr bool MembersAreDistinct(const std::array<Field, N> &fields) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (fields[i].member == fields[j].member ||
                std::string_view(fields[i].name) == fields[j].name ||
                (*fields[i].variable && std::string_view(fields[i].variable) == fields[j].variable))
                return false;
    return true;
}

using S = TStringsite;
using SF = TSiteFileRecord;
using P = TStringprofile;
using PF = TProfileFileRecord;

// The site record in declared order; the captions are the site editor's.
inline constexpr std::array SiteFields = {
    Text<&S::name, &SF::name>("name", "Name"),
    Text<&S::url, &SF::url>("url", "URL"),
    Value<&S::category, &SF::category>("category", FieldKind::Category),
    Value<&S::submitted, &SF::submitted>("submitted", FieldKind::DayNumber),
    Value<&S::period, &SF::period>("period", FieldKind::Integer),
    Text<&S::field, &SF::field>("field", "Field list"),
    Text<&S::value, &SF::value>("value", "Value list"),
    Value<&S::login, &SF::login>("login", FieldKind::Boolean),
    Text<&S::loginurl, &SF::loginurl>("loginurl", "Login URL"),
    Text<&S::userfield, &SF::userfield>("userfield", "User Field"),
    Text<&S::passfield, &SF::passfield>("passfield", "Pass Field"),
    Text<&S::username, &SF::username>("username", "Username"),
    Text<&S::password, &SF::password>("password", "Password"),
};

// The profile record in declared order; the captions are the profile
// editor's, the variables those of value lists (the profile name is none).
inline constexpr std::array ProfileFields = {
    Text<&P::profilename, &PF::profilename>("profilename", "Profile Name"),
    Text<&P::firstname, &PF::firstname>("firstname", "First Name", "First Name"),
    Text<&P::lastname, &PF::lastname>("lastname", "Last Name", "Last Name"),
    Text<&P::fullname, &PF::fullname>("fullname", "Full Name", "Full Name"),
    Text<&P::email, &PF::email>("email", "Email", "Email"),
    Text<&P::address1, &PF::address1>("address1", "Address 1", "Address1"),
    Text<&P::address2, &PF::address2>("address2", "Address2", "Address2"),
    Text<&P::city, &PF::city>("city", "City", "City"),
    Text<&P::state, &PF::state>("state", "State", "State"),
    Text<&P::country, &PF::country>("country", "Country", "Country"),
    Text<&P::zip, &PF::zip>("zip", "Zip Code", "Zip Code"),
    Text<&P::phone, &PF::phone>("phone", "Phone", "Phone"),
    Text<&P::organization, &PF::organization>("organization", "Organization", "Organization"),
    Text<&P::job, &PF::job>("job", "Job", "Job"),
    Text<&P::url, &PF::url>("url", "URL", "URL"),
    Text<&P::title, &PF::title>("title", "Title", "Title"),
    Text<&P::subtitle, &PF::subtitle>("subtitle", "Subtitle", "Subtitle"),
    Text<&P::keyword, &PF::keyword>("keyword", "Keyword", "Keyword"),
    Text<&P::shortdesc, &PF::shortdesc>("shortdesc", "Short Description", "Short Description"),
    Text<&P::longdesc, &PF::longdesc>("longdesc", "Long Description", "Long Description"),
    Text<&P::category, &PF::category>("category", "Category", "Category"),
    Text<&P::subcategory, &PF::subcategory>("subcategory", "Sub Category", "Sub Category"),
    Text<&P::optional1, &PF::optional1>("optional1", "Additional1", "Additional1"),
    Text<&P::optional2, &PF::optional2>("optional2", "Additional2", "Additional2"),
    Text<&P::optional3, &PF::optional3>("optional3", "Additional3", "Additional3"),
    Text<&P::optional4, &PF::optional4>("optional4", "Additional4", "Additional4"),
    Text<&P::optional5, &PF::optional5>("optional5", "Additional5", "Additional5"),
    Text<&P::padurl, &PF::padurl>("padurl", "PAD URL", "PAD URL"),
    Text<&P::regnow, &PF::regnow>("regnow", "RegNow", "RegNow"),
    Text<&P::shareit, &PF::shareit>("shareit", "Share IT", "Share IT"),
    Text<&P::plimus, &PF::plimus>("plimus", "Plimus", "Plimus"),
    Text<&P::backlink, &PF::backlink>("backlink", "Reciprocal Link", "Reciprocal"),
    Text<&P::lisence, &PF::lisence>("lisence", "Lisence for Testing", "Lisence"),
};

// Every member, name and variable in the table once, and the table fills the whole data file
// record but for the site record's two unused runs of bytes.
static_assert(MembersAreDistinct(SiteFields) && MembersAreDistinct(ProfileFields));
static_assert(ProfileFields.size() * sizeof(QString) == sizeof(TStringprofile));
static_assert(StoredBytes(ProfileFields) == sizeof(TProfileFileRecord));
static_assert(StoredBytes(SiteFields) + sizeof(SF::gap) + sizeof(SF::tail) == sizeof(SF));

} // namespace recordfields

using recordfields::ProfileFields;
using recordfields::SiteFields;

// The place in ProfileFields of the field a variable stands for. A name no
// variable has does not compile.
consteval std::size_t ProfileFieldOfVariable(std::string_view variable) {
    for (std::size_t i = 0; i < ProfileFields.size(); ++i)
        if (!variable.empty() && variable == ProfileFields[i].variable)
            return i;
    throw "no profile field has this variable";
}

// The field of a member.
template <typename Record, std::size_t N, typename Member>
consteval const RecordField<Record> &FieldOf(const std::array<RecordField<Record>, N> &fields,
                                             Member Record::*member) {
    for (const RecordField<Record> &field : fields)
        if (field.member == FieldMember<Record>(member))
            return field;
    throw "the member is not in the table";
}
