// The site definition of a page and the check of a definition against a
// page, on hand-made page documents.

#include "global/global.h"
#include "page/sitedefinition.h"
#include "tools/checksite.h"

#include <gtest/gtest.h>

namespace {

// The tests expect a site built from this address to be named "shop.example" and to keep the
// address unchanged as its url.
const QString Address = QStringLiteral("http://www.shop.example/join");

// Each element is built from four values: tag, type, name, and a fourth that the id case in the
// table below uses when the name is empty.
HtmlElement Text(const QString &name) {
    return {"INPUT", "text", name, {}};
}
HtmlElement Password(const QString &name) {
    return {"INPUT", "password", name, {}};
}
HtmlElement Hidden(const QString &name) {
    return {"INPUT", "hidden", name, {}};
}

// Each form gets its position in the list as its first member, 0 for the first, and empty second
// and fourth members; an empty inner list still makes a form.
HtmlDocument Page(const QList<QList<HtmlElement>> &forms) {
    HtmlDocument document;
    for (const QList<HtmlElement> &elements : forms)
        document.forms.append({int(document.forms.size()), {}, elements, {}});
    return document;
}

} // namespace

TEST(SiteFromPage, KeepsTheMainFormsFieldsAndTheLoginFormsLogin) {
    const HtmlElement note{"TEXTAREA", "", "note", ""};
    const HtmlElement email{"INPUT", "email", "email", ""};
    struct Case {
        const char *what;
        QList<QList<HtmlElement>> forms;
        QString field;
        QString userfield; // empty: no login
        QString passfield;
    };
    // field is the expected field list in the "|a|,|b|" form, and an empty userfield means no
    // login is expected; in the login cases the login form's fields go to userfield and passfield
    // rather than to field.
    const QList<Case> cases = {
        {"no forms", {}, "", "", ""},
        {"no fillable field", {{Hidden("t")}}, "", "", ""},
        {"unnamed field", {{Text("")}}, "||", "", ""},
        {"a ping page's one field", {{Text("url")}, {Text("q")}}, "|url|", "", ""},
        {"the form with the most fields",
         {{Text("q")}, {Text("a"), Text("b")}, {Text("name"), Hidden("q"), email, note}},
         "|name|,|email|,|note|",
         "",
         ""},
        {"the first on ties", {{Text("a"), Text("b")}, {Text("c"), Text("d")}}, "|a|,|b|", "", ""},
        {"sign-up: password and confirmation are no login",
         {{Text("fullname"), email, Password("password"), Password("confirm")}},
         "|fullname|,|email|,|password|,|confirm|",
         "",
         ""},
        {"login page: its login data is the definition",
         {{Text("q")}, {Text("user"), Password("pass")}, {email}},
         "",
         "user",
         "pass"},
        {"the text field nearest before the password",
         {{email, Text("nick"), note, Hidden("t"), Password("secret"), Text("code")}},
         "",
         "nick",
         "secret"},
        {"no text field before the password: no login",
         {{Password("pin"), Text("user")}},
         "|pin|,|user|",
         "",
         ""},
        {"login form and sign-up form",
         {{Text("user"), Password("pass")}, {Text("name"), email, Password("p1"), Password("p2")}},
         "|name|,|email|,|p1|,|p2|",
         "user",
         "pass"},
        {"type in capitals",
         {{{"input", "TEXT", "u", ""}, {"input", "PASSWORD", "p", ""}}},
         "",
         "u",
         "p"},
        {"unnamed fields go by their id",
         {{{"INPUT", "text", "", "login"}, Password("pw")}},
         "",
         "login",
         "pw"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The category 2 passed in must come back unchanged.
        const TStringsite site = SiteFromPage(Address, Page(c.forms), 2);
        EXPECT_EQ(site.name, "shop.example");
        EXPECT_EQ(site.url, Address);
        EXPECT_EQ(site.category, 2);
        EXPECT_EQ(site.field, c.field);
        // The value list holds one empty item per field, so two fields give "||,||".
        EXPECT_EQ(site.value, JoinList(QStringList(SplitList(c.field).size(), QString())));
        const bool login = !c.userfield.isEmpty();
        EXPECT_EQ(site.login, login);
        // loginurl is the page address only when a login was found, and empty otherwise.
        EXPECT_EQ(site.loginurl, login ? Address : QString());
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
    // With both flags on, the fields of every form are merged and values are suggested. "note"
    // keeps the empty value of its first, comment-box occurrence, while "email" gets "Email" and
    // "zip" gets "Zip Code".
    const TStringsite site = SiteFromPage(Address, document, 2, true, true);
    EXPECT_EQ(site.field, "|note|,|email|,|pw|,|zip|");
    EXPECT_EQ(site.value, "||,|Email|,||,|Zip Code|");
}

TEST(SiteFromPage, AllFormsMergesEveryFormsFields) {
    const HtmlDocument page = Page({{Text("q")},
                                    {},
                                    {Text("name"), Hidden("q"), Text("q"), Text("email")},
                                    {Text("email"), Password("pass")}});
    // Merging all forms puts "q" from the first form first. The empty form adds nothing, and the
    // third form's hidden and repeated "q" are dropped.
    const TStringsite site = SiteFromPage(Address, page, 6, false, true);
    EXPECT_EQ(site.field, "|q|,|name|,|email|,|pass|");
    EXPECT_EQ(site.value, "||,||,||,||");
    EXPECT_EQ(site.userfield, "email") << "the login choice stays the same";
}

TEST(MergeFields, AppendsNewNamesOnly) {
    // Repeats inside the added list are dropped too, and an empty added list leaves the first list
    // unchanged.
    EXPECT_EQ(MergeFields("", "|a|,|b|,|a|"), "|a|,|b|");
    EXPECT_EQ(MergeFields("|a|,|b|", "|b|,|c|"), "|a|,|b|,|c|");
    EXPECT_EQ(MergeFields("|a|,|b|", "|a|,|b|"), "|a|,|b|");
    EXPECT_EQ(MergeFields("|a|", ""), "|a|");
}

TEST(CheckFields, SortsNamesTheWayTheFillerFindsThem) {
    const HtmlDocument page = Page({
        {Hidden("email"), Text("email"), Text("first")},
        {Hidden("token"), {"INPUT", "text", "", "phone"}, {"SELECT", "", "country", ""}},
        {Hidden("last")},
        {Text("last")},
    });
    // "fax" is in no form, so it is missing. "email" is not fillable because the first element by
    // that name is hidden. "last" is hidden in one form but has a text field in the next, so it
    // stays fillable, and "phone" is found by its id.
    const FieldCheck check =
        CheckFields({"first", "email", "phone", "last", "country", "fax", "token"}, page);
    EXPECT_EQ(check.missing, QStringList{"fax"});
    EXPECT_EQ(check.notFillable, (QStringList{"email", "country", "token"}));
    EXPECT_FALSE(check.whole());
    // whole() holds only when no name is missing and none is unfillable.
    EXPECT_TRUE(CheckFields({"first", "phone", "last"}, page).whole());
}
