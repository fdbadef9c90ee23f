// The site definition of a page and the check of a definition against a
// page, on hand-made page documents.

#include "tools/checksite.h"
#include "web/pageloader.h"

#include <gtest/gtest.h>

namespace {

const QString Address = QStringLiteral("http://www.shop.example/join");

HtmlElement Text(const QString &name) {
    return {"INPUT", "text", name, {}};
}
HtmlElement Password(const QString &name) {
    return {"INPUT", "password", name, {}};
}
HtmlElement Hidden(const QString &name) {
    return {"INPUT", "hidden", name, {}};
}

HtmlDocument Page(const QList<QList<HtmlElement>> &forms) {
    HtmlDocument document;
    for (const QList<HtmlElement> &elements : forms)
        document.forms.append({int(document.forms.size()), {}, elements, {}});
    return document;
}

} // namespace

TEST(SiteFromPage, TakesTheMergedFieldsAndTheFirstPasswordFormsLogin) {
    struct Case {
        const char *what;
        QList<QList<HtmlElement>> forms;
        QString field;
        QString value;
        bool login;
        QString userfield;
        QString passfield;
    };
    const QList<Case> cases = {
        {"no forms", {}, "", "", false, "", ""},
        {"no fillable field", {{Hidden("t")}}, "", "", false, "", ""},
        {"unnamed field", {{Text("")}}, "||", "||", false, "", ""},
        {"names merged across forms",
         {{Text("q")}, {Text("name"), Hidden("q"), Text("q"), {"TEXTAREA", "", "note", ""}}},
         "|q|,|name|,|note|",
         "||,||,||",
         false,
         "",
         ""},
        {"password only",
         {{Text("a")}, {Password("pin")}, {Text("u"), Password("p")}},
         "|a|,|pin|,|u|,|p|",
         "||,||,||,||",
         true,
         "",
         ""},
        {"first two names, as listed",
         {{Password("pass"), Text("user")}},
         "|pass|,|user|",
         "||,||",
         true,
         "pass",
         "user"},
        {"type in capitals",
         {{Text("u"), {"input", "PASSWORD", "p", ""}}},
         "|u|,|p|",
         "||,||",
         true,
         "u",
         "p"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HtmlDocument document = Page(c.forms);
        const TStringsite site = SiteFromPage(Address, document, 2, false);
        EXPECT_EQ(site.name, "shop.example");
        EXPECT_EQ(site.url, Address);
        EXPECT_EQ(site.category, 2);
        EXPECT_EQ(site.field, c.field);
        EXPECT_EQ(site.value, c.value);
        EXPECT_EQ(site.login, c.login);
        EXPECT_EQ(site.loginurl, c.login ? Address : QString());
        EXPECT_EQ(site.userfield, c.userfield);
        EXPECT_EQ(site.passfield, c.passfield);
    }
}

// Each merged field takes the suggestion of its first occurrence: "note" is
// a comment box in the first form and a town in the second.
TEST(SiteFromPage, SuggestsEachMergedFieldsValue) {
    HtmlElement comment = Text("note");
    comment.label = "Your message";
    HtmlElement town = Text("note");
    town.label = "Town";
    HtmlDocument document =
        Page({{comment, Text("email"), Password("pw")}, {town, Text("zip"), Text("email")}});
    const TStringsite site = SiteFromPage(Address, document, 2, true);
    EXPECT_EQ(site.field, "|note|,|email|,|pw|,|zip|");
    EXPECT_EQ(site.value, "||,|Email|,||,|Zip Code|");
}

TEST(CheckFields, SortsNamesTheWayTheFillerFindsThem) {
    const HtmlDocument page = Page({
        {Hidden("email"), Text("email"), Text("first")},
        {Hidden("token"), {"INPUT", "text", "", "phone"}, {"SELECT", "", "country", ""}},
        {Hidden("last")},
        {Text("last")},
    });
    const FieldCheck check =
        CheckFields({"first", "email", "phone", "last", "country", "fax", "token"}, page);
    EXPECT_EQ(check.missing, QStringList{"fax"});
    EXPECT_EQ(check.notFillable, (QStringList{"email", "country", "token"}));
    EXPECT_FALSE(check.whole());
    EXPECT_TRUE(CheckFields({"first", "phone", "last"}, page).whole());
}
