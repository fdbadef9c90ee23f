// Whether the data files give a record's texts back whole, and the one
// message that says why not.

#include "global/codepage.h"
#include "global/records.h"
#include "global/storedtext.h"

#include <gtest/gtest.h>

namespace {

class StoredTextTest : public ::testing::Test {
protected:
    void TearDown() override { SetCodePage(DefaultCodePage); }
};

TEST_F(StoredTextTest, SaysWhyASiteTextWouldNotComeBackWhole) {
    constexpr int NameWidth = StoredWidth<&TSiteFileRecord::name>;
    constexpr int UrlWidth = StoredWidth<&TSiteFileRecord::url>;
    const QString e = QString::fromUtf8("\u00e9");
    const struct {
        const char *codePage;
        QString name;
        QString url;
        const char *why; // about the name, then about the address; "" when kept
    } cases[] = {
        {"windows-1252", QString(50, u'n'), QString(510, u'u'), ""},
        {"windows-1252", "caf" + e, "http://caf" + e + ".example/", ""},
        {"windows-1252", QString(51, u'n'), "",
         "Name is 51 characters long; the data file keeps at most 50"},
        {"windows-1252", QString::fromUtf8("A \u4e2d\u6587"), "",
         "Name holds \"\u4e2d\" (U+4E2D), a character the code page windows-1252 of the data "
         "files cannot store"},
        {"windows-1252", QString::fromUtf8("smile \U0001F600"), "",
         "Name holds \"\U0001F600\" (U+1F600), a character the code page windows-1252 of the "
         "data files cannot store"},
        {"UTF-8", QString(25, e[0]), QString(127, e[0]), ""},
        {"UTF-8", QString(26, e[0]), "",
         "Name takes more bytes in the code page UTF-8 than the 50 the data file keeps"},
        {"UTF-8", "", QString(200, u'u') + QString(100, e[0]),
         "URL takes more bytes in the code page UTF-8 than the 510 the data file keeps"},
        {"windows-1252", "", QString(511, u'u'),
         "URL is 511 characters long; the data file keeps at most 510"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(SetCodePage(c.codePage));
        TStringsite site;
        site.name = c.name;
        site.url = c.url;
        const TStringsite kept = AsStored(site);
        const std::optional<QString> name = WhyNotKept("Name", site.name, kept.name, NameWidth);
        const std::optional<QString> url = WhyNotKept("URL", site.url, kept.url, UrlWidth);
        EXPECT_EQ(name.value_or(url.value_or(QString())), QString::fromUtf8(c.why));
        EXPECT_FALSE(name && url) << "one field at fault per case";
        if (!name && !url)
            EXPECT_EQ(kept, site);
    }
}

} // namespace
