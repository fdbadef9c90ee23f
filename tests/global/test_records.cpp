/*
 * Tests the conversion between the string-based site and profile types and their fixed-layout file
 * records, and the code page those records are encoded in. Long texts are split over slots of at
 * most 255 by SplitToSlots and rejoined by JoinSlots, while short texts go into a TShortString
 * with a length byte, and both cut whatever does not fit. Whole records are compared byte for byte
 * with fixture files, saved and loaded through the data files, and checked against the width each
 * RecordField row declares. The code page is process-wide state, so tests that change it restore
 * the default in TearDown.
 */
#include "global/codepage.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/recordfields.h"
#include "global/records.h"
#include "support/everyfield.h"
#include "support/workdir.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Builds a string of exactly n copies of c, used for texts of precise lengths such as a field's
// width plus one.
QString Repeat(QChar c, int n) {
    return QString(n, c);
}

// Each slot of a k-slot text, as (length byte, decoded text).
template <int K> QList<int> SlotLengths(const TSlotText<K> &text) {
    // Collects each slot's length byte in slot order, so a whole split is compared with an
    // expected list in one check.
    QList<int> lengths;
    for (const TSlot &slot : text.part)
        lengths.append(slot.length);
    return lengths;
}

// Each slot holds at most 255 characters and four slots hold 1020, so 600 characters fill two
// slots and put 90 in the third, and 1500 are cut to 1020.
TEST(Slots, FillWholeSlotsAtTheBoundaries) {
    const struct {
        int length;
        QList<int> lengths;
    } cases[] = {{0, {0, 0, 0, 0}},
                 {1, {1, 0, 0, 0}},
                 {255, {255, 0, 0, 0}},
                 {256, {255, 1, 0, 0}},
                 {510, {255, 255, 0, 0}},
                 {600, {255, 255, 90, 0}},
                 {1020, {255, 255, 255, 255}},
                 {1500, {255, 255, 255, 255}}};
    for (const auto &c : cases) {
        TSlotText<4> parts;
        // Filling the record with 0xAA first makes a slot that SplitToSlots leaves unwritten show
        // up as a wrong length, rather than as a zero that was already there.
        std::memset(&parts, 0xAA, sizeof parts);
        QString text;
        // Letters cycle from a to z, so a slot joined in the wrong order, or shifted by one
        // character, changes the joined text.
        for (int i = 0; i < c.length; ++i)
            text += QChar('a' + i % 26);
        SplitToSlots(text, parts);
        EXPECT_EQ(SlotLengths(parts), c.lengths) << c.length;
        // For the shorter cases left(1020) is the whole text, so the same check covers both the
        // uncut and the cut lengths.
        EXPECT_EQ(JoinSlots(parts), text.left(1020)) << c.length;
    }
}

// The URL is 7 + 593 = 600 characters and its two slots keep 510; the long description is 10300
// characters, which fills all 40 slots to 255 and keeps 40 × 255 = 10200.
TEST(Slots, TwoSlotTextsKeep510AndFortySlotTexts10200) {
    TSiteFileRecord site;
    std::memset(&site, 0, sizeof site);
    const QString url = "http://" + Repeat('u', 593);
    SplitToSlots(url, site.url);
    EXPECT_EQ(JoinSlots(site.url), url.left(510));

    TProfileFileRecord profile;
    std::memset(&profile, 0, sizeof profile);
    QString longText;
    for (int i = 0; i < 10300; ++i)
        longText += QChar('A' + i % 23);
    SplitToSlots(longText, profile.longdesc);
    for (const TSlot &slot : profile.longdesc.part)
        EXPECT_EQ(slot.length, 255);
    EXPECT_EQ(JoinSlots(profile.longdesc), longText.left(10200));
}

TEST(ShortStrings, CutToCapacityAndReplaceUnmappable) {
    TShortString<50> s;
    // Sixty characters put into a 50-character string keep the first 50 and set the length byte to
    // 50.
    ToShortString(Repeat('n', 60), s);
    EXPECT_EQ(s.length, 50);
    EXPECT_EQ(FromShortString(s), Repeat('n', 50));

    TShortString<30> name;
    // Under the default windows-1252 page, the Chinese character and the emoji each become a
    // single '?', the emoji counting as one character although it is two UTF-16 units; the euro
    // sign is stored as byte 0x80 and read back.
    ToShortString(QString::fromUtf8("Wang \u738b \u20ac \xF0\x9F\x98\x80!"), name);
    EXPECT_EQ(FromShortString(name), QString::fromUtf8("Wang ? \u20ac ?!"));
    EXPECT_EQ(QByteArray(name.text, name.length), QByteArray("Wang ? \x80 ?!"));
}

TEST(ShortStrings, DamagedLengthByteIsCutToTheField) {
    // Starting from a converted empty site keeps every other field valid; only the username's
    // length byte is damaged and both URL slots are filled.
    TSiteFileRecord record = SiteToRecord(TStringsite{});
    std::memset(record.username.text, 'u', sizeof record.username.text);
    std::memset(record.password.text, 'p', sizeof record.password.text);
    record.username.length = 200; // larger than its 30-byte field
    record.url.part[0].length = 255;
    record.url.part[1].length = 255;
    std::memset(record.url.part[0].text, 'a', 255);
    std::memset(record.url.part[1].text, 'b', 255);
    // Reading clamps the length 200 to the 30 bytes the field has, and two full slots give 255 'a'
    // followed by 255 'b'.
    const TStringsite site = SiteFromRecord(record);
    EXPECT_EQ(site.username, Repeat('u', 30));
    EXPECT_EQ(site.url, Repeat('a', 255) + Repeat('b', 255));
}

// The name holds non-ASCII characters that windows-1252 can store, and the URL of 300 characters
// spans two slots, so the fixture covers both encoding and slot splitting.
TStringsite SampleSite() {
    TStringsite s;
    s.name = QString::fromUtf8("Caf\u00e9 \u20ac Board");
    s.url = "http://www.example.com/" + Repeat('p', 277);
    s.category = 5;
    s.submitted = 40500.25;
    s.period = 30;
    s.field = "|title|,|email|";
    s.value = "|Title|,|" + Repeat('v', 590) + "|";
    s.login = true;
    s.loginurl = "http://www.example.com/login";
    s.userfield = "user";
    s.passfield = "pass";
    s.username = "ann";
    s.password = "s3cret";
    return s;
}

// The short and long descriptions of 300 and 600 characters spread over several slots, and the
// city holds a character outside ASCII.
TStringprofile SampleProfile() {
    TStringprofile p;
    p.profilename = "Main";
    p.firstname = "Ann";
    p.lastname = "Lee";
    p.email = "ann@example.com";
    p.city = QString::fromUtf8("Z\u00fcrich");
    p.zip = "8000";
    p.url = "http://example.com/";
    p.shortdesc = Repeat('s', 300);
    p.longdesc = Repeat('L', 600);
    p.optional5 = "five";
    p.lisence = "ABC-123";
    return p;
}

// EXPECT_TRUE is used here because gtest's ASSERT macros need a void function; a missing file then
// yields an empty array, and the byte comparison fails as well.
QByteArray Fixture(const char *name) {
    QFile file(QString(KELVANE_FIXTURES_DIR "/data/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Compares the record's raw bytes, padding included, with the fixture, so any change in field
// order, in width or in the filling of unused bytes fails; it then checks that the record reads
// back as the same site.
TEST(Records, SiteRecordMatchesTheHandBuiltLayout) {
    const TSiteFileRecord record = SiteToRecord(SampleSite());
    const QByteArray bytes(reinterpret_cast<const char *>(&record), sizeof record);
    EXPECT_EQ(bytes, Fixture("site.qsf"));
    EXPECT_EQ(SiteFromRecord(record), SampleSite());
}

// The same byte-for-byte check and round trip, applied to the profile record and its fixture.
TEST(Records, ProfileRecordMatchesTheHandBuiltLayout) {
    const TProfileFileRecord record = ProfileToRecord(SampleProfile());
    const QByteArray bytes(reinterpret_cast<const char *>(&record), sizeof record);
    EXPECT_EQ(bytes, Fixture("profile.qpf"));
    EXPECT_EQ(ProfileFromRecord(record), SampleProfile());
}

// Each of the 33 fields gets a different value, f0 to f32, so two fields mapped to the same place
// in the record, or one field left out, make the round trip differ.
TEST(Records, EveryProfileFieldHasItsOwnPlace) {
    TStringprofile p;
    QString *fields[] = {
        &p.profilename,  &p.firstname, &p.lastname,  &p.fullname,    &p.email,     &p.address1,
        &p.address2,     &p.city,      &p.state,     &p.country,     &p.zip,       &p.phone,
        &p.organization, &p.job,       &p.url,       &p.title,       &p.subtitle,  &p.keyword,
        &p.shortdesc,    &p.longdesc,  &p.category,  &p.subcategory, &p.optional1, &p.optional2,
        &p.optional3,    &p.optional4, &p.optional5, &p.padurl,      &p.regnow,    &p.shareit,
        &p.plimus,       &p.backlink,  &p.lisence};
    // The bound must stay equal to the array's length of 33.
    for (int i = 0; i < 33; ++i)
        *fields[i] = QString("f%1").arg(i);
    EXPECT_EQ(ProfileFromRecord(ProfileToRecord(p)), p);
}

// Two records with every field of the tables at the full width the data
// file keeps, through the conversions and the files on disk.
TEST(RecordFields, EveryFieldSurvivesTheDataFilesAtItsFullWidth) {
    TempWorkDir dir;
    const QList<TStringsite> sites = {SiteWithEveryField(0), SiteWithEveryField(1)};
    const QList<TStringprofile> profiles = {ProfileWithEveryField(0), ProfileWithEveryField(1)};
    // The conversions are checked in memory first, so a failure there can be told apart from one
    // in writing or reading the files.
    for (const TStringsite &site : sites)
        EXPECT_EQ(SiteFromRecord(SiteToRecord(site)), site);
    for (const TStringprofile &profile : profiles)
        EXPECT_EQ(ProfileFromRecord(ProfileToRecord(profile)), profile);

    // ASSERT stops the test when saving or loading fails, before the comparison of lists that were
    // never filled.
    ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);
    ASSERT_TRUE(SaveProfilesFile(ProfilesFileName, profiles).ok);
    QList<TStringsite> loadedSites;
    QList<TStringprofile> loadedProfiles;
    ASSERT_TRUE(LoadSitesFile(SitesFileName, loadedSites).ok);
    ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, loadedProfiles).ok);
    EXPECT_EQ(loadedSites, sites);
    EXPECT_EQ(loadedProfiles, profiles);
}

// The width a field's table row gives is what its place in the record keeps:
// one character more is cut.
template <typename Record, std::size_t N, typename ToRecord, typename FromRecord>
void ExpectWidthsKept(const std::array<RecordField<Record>, N> &fields, ToRecord toRecord,
                      FromRecord fromRecord) {
    // Only text fields are checked, since other kinds have no width to overflow. Each text gets
    // its width plus an 'x' through the pointer-to-member field.text(); with width 50, the 51
    // characters come back as 50 'w' and the 'x' is cut.
    for (const RecordField<Record> &field : fields) {
        if (field.kind != FieldKind::Text)
            continue;
        // A fresh record for each field means only that one text is long, so a cut seen in the
        // result belongs to that field.
        Record record;
        const QString text = Repeat('w', field.width) + 'x';
        record.*(field.text()) = text;
        EXPECT_EQ(fromRecord(toRecord(record)).*(field.text()), text.left(field.width))
            << field.name;
    }
}

TEST(RecordFields, EachTextKeepsTheWidthItsRowGives) {
    ExpectWidthsKept(SiteFields, SiteToRecord, SiteFromRecord);
    ExpectWidthsKept(ProfileFields, ProfileToRecord, ProfileFromRecord);
}

// With the name "x", byte 0 is the name's length byte and byte 1 holds 'x'; bytes 2 to 50, the
// rest of the 50-byte name, must be zero, as must the further offsets checked below.
TEST(Records, UnusedBytesAreZero) {
    TStringsite s = SampleSite();
    s.name = "x";
    const TSiteFileRecord record = SiteToRecord(s);
    const auto *bytes = reinterpret_cast<const unsigned char *>(&record);
    EXPECT_EQ(bytes[0], 1);
    for (int i = 2; i < 51; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[563], 0);
    for (int i = 2793; i < 2800; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

// The code page is process-wide, so restoring the default after each test stops a changed page
// from leaking into later tests.
class CodePageTest : public ::testing::Test {
protected:
    void TearDown() override { SetCodePage(DefaultCodePage); }
};

TEST_F(CodePageTest, Windows1252IsTheDefault) {
    EXPECT_EQ(CodePageName(), "windows-1252");
    // All 256 byte values decode and then encode back to the same bytes, so every byte has a
    // character in this page.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = FromCodePage(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    EXPECT_EQ(ToCodePage(text), all);
}

TEST_F(CodePageTest, OtherCodePagesByName) {
    // A bare number names the page, and CodePageName then reports it as CP1251; a refused name
    // leaves the page that was already set.
    ASSERT_TRUE(SetCodePage("1251"));
    const QString cyrillic = QString::fromUtf8("\u0416\u0438\u0432\u0438 \u20ac");
    EXPECT_EQ(ToCodePage(cyrillic), QByteArray("\xC6\xE8\xE2\xE8 \x88"));
    EXPECT_EQ(FromCodePage(ToCodePage(cyrillic)), cyrillic);
    // A character missing from the page is stored as '?'.
    EXPECT_EQ(ToCodePage(QString::fromUtf8("\u00e9")), QByteArray("?"));

    EXPECT_FALSE(SetCodePage("no-such-code-page"));
    EXPECT_EQ(CodePageName(), "CP1251");
}

// The files' brackets, "=", "|" and line ends are ASCII: a code page that
// does not keep ASCII as single bytes is refused, the current one kept.
TEST_F(CodePageTest, OnlyAsciiCompatibleCodePagesAreAccepted) {
    for (const char *name : {"windows-1250", "cp1258", "1251", "ISO-8859-1", "iso-8859-15", "CP932",
                             "936", "cp949", "CP950", "UTF-8", "utf8"}) {
        // Resetting to the default before each name makes every attempt start from the same page,
        // so a refused name can be shown to leave the default in place.
        SetCodePage(DefaultCodePage);
        EXPECT_TRUE(SetCodePage(name)) << name;
        // Brackets, '=', '|', comma and CRLF must come out as the same single bytes in every
        // accepted page.
        EXPECT_EQ(ToCodePage(u"[log] a=1|b|,\r\n"), QByteArray("[log] a=1|b|,\r\n")) << name;
    }
    for (const char *name : {"UTF-16", "UTF-16LE", "UCS-2", "UTF-32", "UTF-7", "CP037",
                             "ISO-2022-JP", "", "no-such-code-page"}) {
        SetCodePage(DefaultCodePage);
        EXPECT_FALSE(SetCodePage(name)) << name;
        EXPECT_EQ(CodePageName(), DefaultCodePage) << name;
    }
}

TEST_F(CodePageTest, FirstUnencodableNamesTheFirstLostCharacter) {
    // FirstUnencodable gives the first code point that would be lost, or none; '?' itself is kept,
    // and a character outside the BMP is reported as its whole code point, 0x1F600, not as half of
    // a UTF-16 pair.
    EXPECT_EQ(FirstUnencodable(u"Caf\u00e9 \u20ac ?"), std::nullopt);
    EXPECT_EQ(FirstUnencodable(u"ab\u4e2d\u6587"), std::optional<char32_t>(0x4E2D));
    EXPECT_EQ(FirstUnencodable(QString::fromUcs4(U"x\U0001F600")),
              std::optional<char32_t>(0x1F600));
    // In CP936 the Chinese, Cyrillic and accented characters are all stored, and only U+0E01 is
    // lost.
    ASSERT_TRUE(SetCodePage("CP936"));
    EXPECT_EQ(FirstUnencodable(u"\u4e2d\u6587"), std::nullopt);
    EXPECT_EQ(FirstUnencodable(u"\u4e2d\u0416\u00e9\u0e01"), std::optional<char32_t>(0x0E01));
}

TEST_F(CodePageTest, DoubleByteCodePageCutsInBytes) {
    ASSERT_TRUE(SetCodePage("CP932"));
    const QString kana = QString::fromUtf8("\u3042\u3044\u3046"); // two bytes each
    EXPECT_EQ(ToCodePage(kana).size(), 6);
    TShortString<5> s;
    // A 5-byte string takes five of the six bytes, so the length byte is 5 and the first two
    // characters come back whole; only those two are compared, because the fifth byte is half of
    // the third character.
    ToShortString(kana, s);
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(FromShortString(s).left(2), kana.left(2));
    // 'é' has no place in CP932 and reads back as '?'.
    EXPECT_EQ(FromCodePage(ToCodePage(kana + "x\u00e9")), kana + "x?");
}

} // namespace
