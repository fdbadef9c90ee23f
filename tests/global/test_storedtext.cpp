// Whether the data files give a record's texts back whole, and the one
// message that says why not.

#include "global/codepage.h"
#include "global/records.h"
#include "global/storedtext.h"

#include <gtest/gtest.h>

namespace {

// The cases switch the code page, so the default is restored after each test.
class StoredTextTest : public ::testing::Test {
protected:
    void TearDown() override { SetCodePage(DefaultCodePage); }
};

// Turns the field's Latin-1 caption into the name that each message begins with, such as Name or
// URL.
template <typename Record> QString Caption(const RecordField<Record> &field) {
    return QString::fromLatin1(field.caption);
}

TEST_F(StoredTextTest, SaysWhichSiteTextWouldNotComeBackWholeAndWhy) {
    const QString e = QString::fromUtf8("\u00e9");
    const struct {
        const char *codePage;
        QString name;
        QString url;
        const char *field; // the one at fault; "" when both are kept
        const char *why;
    } cases[] = {
        {"windows-1252", QString(50, u'n'), QString(510, u'u'), "", ""},
        {"windows-1252", "caf" + e, "http://caf" + e + ".example/", "", ""},
        {"windows-1252", QString(51, u'n'), "", "name",
         "Name is 51 characters long; the data file keeps at most 50"},
        {"windows-1252", QString::fromUtf8("A \u4e2d\u6587"), "", "name",
         "Name holds \"\u4e2d\" (U+4E2D), a character the code page windows-1252 of the data "
         "files cannot store"},
        {"windows-1252", QString::fromUtf8("smile \U0001F600"), "", "name",
         "Name holds \"\U0001F600\" (U+1F600), a character the code page windows-1252 of the "
         "data files cannot store"},
        {"windows-1252", "", QString(511, u'u'), "url",
         "URL is 511 characters long; the data file keeps at most 510"},
        {"windows-1252", QString(51, u'n'), QString(511, u'u'), "name",
         "Name is 51 characters long; the data file keeps at most 50"},
        {"UTF-8", QString(25, e[0]), QString(127, e[0]), "", ""},
        {"UTF-8", QString(26, e[0]), "", "name",
         "Name takes more bytes in the code page UTF-8 than the 50 the data file keeps"},
        {"UTF-8", "", QString(200, u'u') + QString(100, e[0]), "url",
         "URL takes more bytes in the code page UTF-8 than the 510 the data file keeps"},
    };
    // In UTF-8 'é' takes two bytes, so 25 of them fill the 50-byte name exactly while 26 need 52;
    // when both fields are too long, the name is the one reported.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(SetCodePage(c.codePage));
        TStringsite site;
        site.name = c.name;
        site.url = c.url;
        const auto unkept = FirstUnkeptText(site, Caption<TStringsite>);
        // When no fault is expected, the site must also come back unchanged from its record, so
        // the verdict agrees with the conversion.
        if (!*c.field) {
            // gtest builds the streamed message only when the expectation fails, and that happens
            // only when there is a verdict to print.
            EXPECT_FALSE(unkept) << unkept->why.toStdString();
            EXPECT_EQ(SiteFromRecord(SiteToRecord(site)), site);
            continue;
        }
        ASSERT_TRUE(unkept);
        EXPECT_STREQ(unkept->field->name, c.field);
        EXPECT_EQ(unkept->why, QString::fromUtf8(c.why));
    }
}

TEST_F(StoredTextTest, NamesAProfileTextAsTheCallerDoes) {
    TStringprofile profile;
    profile.profilename = "Ann";
    profile.zip = "12345-67890";
    // The namer's text replaces the caption, so the message begins with what the caller gives; the
    // 11-character zip is over its limit of 10.
    const auto unkept =
        FirstUnkeptText(profile, [](const ProfileField &) { return QStringLiteral("the text"); });
    ASSERT_TRUE(unkept);
    EXPECT_STREQ(unkept->field->name, "zip");
    EXPECT_EQ(unkept->why, "the text is 11 characters long; the data file keeps at most 10");
    // A five-character zip is kept, so nothing is reported.
    profile.zip = "12345";
    EXPECT_FALSE(FirstUnkeptText(profile, Caption<TStringprofile>));
}

} // namespace
