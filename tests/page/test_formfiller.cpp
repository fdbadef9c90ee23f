// The form filler over hand-made page snapshots: no browser involved.

#include "global/global.h"
#include "page/fieldfocus.h"
#include "page/formfiller.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// The initializer order is tag, type, name, id, the same order used by the cases below that write
// elements inline.
HtmlElement input(const QString &type, const QString &name, const QString &id = {}) {
    return {"INPUT", type, name, id};
}
HtmlElement textarea(const QString &name) {
    return {"TEXTAREA", "", name, ""};
}

// Each form takes its list position as its index and gets an empty name, so form i of the result
// has index i.
HtmlDocument documentOf(QList<QList<HtmlElement>> forms) {
    HtmlDocument document;
    for (qsizetype i = 0; i < forms.size(); ++i)
        document.forms.append(HtmlForm{int(i), QString(), forms[i], {}});
    return document;
}

// Value written into each element position of a form, in write order.
QStringList writesOf(const HtmlForm &form) {
    QStringList out;
    for (const FieldWrite &write : form.writes)
        out.append(QStringLiteral("%1=%2").arg(write.element).arg(write.value));
    return out;
}

// Clears the global Sites and Profiles tables before and after each test, so tables never carry
// over from one test to the next.
class FillerTables : public ::testing::Test {
protected:
    void SetUp() override {
        Sites.clear();
        Profiles.clear();
        // The variables "First Name" and "EMAIL" resolve to this profile's firstname and email;
        // lastname is left unset, so "Last Name" resolves to an empty value.
        TStringprofile profile;
        profile.profilename = "Ann";
        profile.firstname = "Annie";
        profile.email = "ann@example.org";
        Profiles.append(profile);
    }
    void TearDown() override {
        Sites.clear();
        Profiles.clear();
    }
    // Appends a site with fixed login field names and credentials and returns its position in
    // Sites; the first call after SetUp returns 0.
    int addSite(const QString &field, const QString &value) {
        TStringsite site;
        site.name = "Board";
        site.field = field;
        site.value = value;
        site.userfield = "user";
        site.passfield = "pass";
        site.username = "ann";
        site.password = "s3cret";
        Sites.append(site);
        return int(Sites.size() - 1);
    }
};

} // namespace

// Fillable means text-like inputs, including an empty type, and text areas, matched whatever the
// case of tag and type. Dates, selects and buttons are left out. Each name appears as "|name|",
// joined by commas, with empty and repeated names kept.
TEST(FormFields, ListsOnlyFillableFieldsInElementOrder) {
    const struct {
        const char *what;
        QList<HtmlElement> elements;
        QString expected;
    } cases[] = {
        {"mixed kinds",
         {input("text", "a"), input("password", "b"), input("", "c"), input("hidden", "d"),
          input("checkbox", "e"), textarea("f")},
         "|a|,|b|,|c|,|f|"},
        {"capitals", {{"INPUT", "TEXT", "x", ""}, {"Input", "PassWord", "y", ""}}, "|x|,|y|"},
        {"lower-case tags", {{"input", "text", "x", ""}, {"textarea", "", "y", ""}}, "|x|,|y|"},
        {"text-like HTML5 types",
         {input("email", "m"), input("tel", "t"), input("url", "u"), input("search", "s"),
          input("number", "n")},
         "|m|,|t|,|u|,|s|,|n|"},
        {"not fillable",
         {input("radio", "r"),
          input("submit", "s"),
          input("button", "b"),
          input("file", "f"),
          input("image", "i"),
          input("date", "d"),
          {"SELECT", "", "sel", ""},
          {"BUTTON", "", "btn", ""}},
         ""},
        {"unnamed and repeated names kept",
         {input("text", ""), input("text", "a"), input("text", "a")},
         "||,|a|,|a|"},
        {"no elements", {}, ""},
    };
    for (const auto &c : cases) {
        HtmlForm form{0, "f", c.elements, {}};
        EXPECT_EQ(FormFields(form), c.expected) << c.what;
    }
}

TEST(FormName, EmptyNameIsNoname) {
    EXPECT_EQ(FormName(HtmlForm{0, "", {}, {}}), "<noname>");
    EXPECT_EQ(FormName(HtmlForm{0, "signup", {}, {}}), "signup");
}

TEST(GetForm, PositionsPastTheEndGiveNoForm) {
    HtmlDocument document = documentOf({{}, {}});
    EXPECT_EQ(FormCount(document), 2);
    EXPECT_EQ(GetForm(document, 1), &document.forms[1]);
    EXPECT_EQ(GetForm(document, 2), nullptr);
    EXPECT_EQ(GetForm(document, -1), nullptr);
    EXPECT_EQ(FormCount(HtmlDocument{}), 0);
}

// The named lookup: a name match wins over an earlier id match, an id is
// used only when no name matches, and letter case must match exactly.
TEST(FindElement, NameFirstThenIdCaseSensitive) {
    // Element 0 is named "other" with id "q", element 1 is named "q", element 2 has no name but id
    // "mail", and element 3 is named "Email".
    const HtmlForm form{0,
                        "f",
                        {input("text", "other", "q"), input("text", "q"), input("text", "", "mail"),
                         input("text", "Email")},
                        {}};
    const struct {
        QString key;
        int expected;
    } cases[] = {{"q", 1}, {"mail", 2}, {"Email", 3}, {"email", -1}, {"MAIL", -1}, {"", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(FindElement(form, c.key), c.expected) << c.key.toStdString();
}

// "first of two hidden" shows the lookup does not pass over a hidden first match to reach a later
// text field with the same name.
TEST(SetField, WritesOnlyWhenTheFirstElementOfThatNameIsFillable) {
    const struct {
        const char *what;
        QList<HtmlElement> elements;
        QStringList expected;
    } cases[] = {
        {"text input", {input("hidden", "id"), input("text", "email")}, {"1=v"}},
        {"text area", {textarea("email")}, {"0=v"}},
        {"only element hidden", {input("hidden", "email")}, {}},
        {"first of two hidden", {input("hidden", "email"), input("text", "email")}, {}},
        {"check box", {input("checkbox", "email")}, {}},
        {"found by id", {input("text", "x", "email")}, {"0=v"}},
        {"absent", {input("text", "mail")}, {}},
    };
    for (const auto &c : cases) {
        // Form index 3 differs from every element position, so the check below proves each write
        // carries the form's index.
        HtmlForm form{3, "f", c.elements, {}};
        SetField(form, "email", "v");
        EXPECT_EQ(writesOf(form), c.expected) << c.what;
        for (const FieldWrite &write : form.writes)
            EXPECT_EQ(write.form, 3) << c.what;
    }
}

TEST_F(FillerTables, FillFormsStopsEachFormAtTheFirstFieldWithoutValue) {
    // Field c has no value. Form 0 therefore gets a=1 and b=2, and form 1 gets only b=2, written
    // at position 1 even though c comes first on that form.
    const int site = addSite("|a|,|b|,|c|", "|1|,|2|");
    HtmlDocument document =
        documentOf({{input("text", "a"), input("text", "b"), input("text", "c")},
                    {input("text", "c"), input("text", "b")}});
    FillForms(&document, site, 0);
    EXPECT_EQ(writesOf(document.forms[0]), (QStringList{"0=1", "1=2"}));
    EXPECT_EQ(writesOf(document.forms[1]), (QStringList{"1=2"}));
}

// An empty value item is "nothing chosen": the page's own value (a pre-filled
// "http://", a default quantity) stays. A chosen variable that is empty in
// the profile is still written.
TEST_F(FillerTables, FillFormsLeavesFieldsWithAnEmptyValueItemAsThePageHasThem) {
    const struct {
        const char *values;
        QStringList writes;
    } cases[] = {
        {"||,|First Name|,||", {"1=Annie"}},
        {"||,||,||", {}},
        {"|http://example.org/|,||,|2|", {"0=http://example.org/", "2=2"}},
        {"||,|Last Name|,| |", {"1=", "2= "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        // Each pass appends another site, and the returned index keeps each pass on its own site.
        const int site = addSite("|url|,|first|,|qty|", c.values);
        HtmlDocument document =
            documentOf({{input("url", "url"), input("text", "first"), input("number", "qty")}});
        FillForms(&document, site, 0);
        EXPECT_EQ(writesOf(document.forms[0]), c.writes);
    }
}

TEST_F(FillerTables, FillFormsResolvesVariablesAndKeepsLiterals) {
    // "Hello, world" stays one item despite its comma. The hidden field a gets no write, and the
    // fifth value |2| has no field to go to.
    const int site =
        addSite("|first|,|mail|,|note|,|a|", "|First Name|,|EMAIL|,|Hello, world|,|1|,|2|");
    HtmlDocument document = documentOf(
        {{input("text", "first"), input("email", "mail"), textarea("note"), input("hidden", "a")}});
    FillForms(&document, site, 0);
    EXPECT_EQ(writesOf(document.forms[0]),
              (QStringList{"0=Annie", "1=ann@example.org", "2=Hello, world"}));
}

TEST_F(FillerTables, FillFormsWritesEveryFormCarryingTheField) {
    // Form 1's email input is hidden, so only its name is written, at position 1. Form 2's
    // checkbox gets no write, which leaves two planned writes in all.
    const int site = addSite("|name|,|email|", "|First Name|,|Email|");
    HtmlDocument document = documentOf({{input("text", "name")},
                                        {input("hidden", "email"), input("text", "name")},
                                        {input("checkbox", "name")}});
    FillForms(&document, site, 0);
    EXPECT_EQ(writesOf(document.forms[0]), QStringList{"0=Annie"});
    EXPECT_EQ(writesOf(document.forms[1]), QStringList{"1=Annie"});
    EXPECT_TRUE(document.forms[2].writes.isEmpty());
    EXPECT_EQ(document.plannedWrites().size(), 2);
}

TEST_F(FillerTables, FillWithoutDocumentOrFormsChangesNothing) {
    const int site = addSite("|a|", "|1|");
    // A null document and a document without forms are both accepted and produce no writes.
    FillForms(nullptr, site, 0);
    FillLogin(nullptr, Sites[site]);
    HtmlDocument empty;
    FillForms(&empty, site, 0);
    FillLogin(&empty, Sites[site]);
    EXPECT_TRUE(empty.plannedWrites().isEmpty());
}

TEST_F(FillerTables, FillLoginWritesUserAndPasswordInEveryForm) {
    // Form 2 shows the user field is written before the password field whatever their order on the
    // page: "1=ann" comes before "0=s3cret".
    const int site = addSite("", "");
    HtmlDocument document = documentOf({{input("text", "user"), input("password", "pass")},
                                        {input("search", "q")},
                                        {input("password", "pass"), input("email", "user")}});
    FillLogin(&document, Sites[site]);
    EXPECT_EQ(writesOf(document.forms[0]), (QStringList{"0=ann", "1=s3cret"}));
    EXPECT_TRUE(document.forms[1].writes.isEmpty());
    EXPECT_EQ(writesOf(document.forms[2]), (QStringList{"1=ann", "0=s3cret"}));
}

// The keyboard goes to the form that took the most values (the first of
// equals), among its text fields only.
TEST(FocusAfterFill, ChoosesTheFormWithTheMostWritesAndListsItsTextFields) {
    // The entry form's text fields are name, email, code and note at positions 0, 3, 5 and 6; the
    // hidden, checkbox and submit elements are skipped.
    const QList<HtmlElement> small = {input("text", "q"), input("text", "name")};
    const QList<HtmlElement> entry = {
        input("text", "name"),   input("hidden", "id"),   input("checkbox", "terms"),
        input("email", "email"), input("submit", "send"), input("text", "code"),
        textarea("note")};
    struct Case {
        const char *what;
        QList<QStringList> writes; // names written, per form
        int loose = -2;            // the form made the entry of loose fields, -2: none
        QList<int> fields;         // addresses: 100 * form + position
    };
    const Case cases[] = {
        {"the main form", {{"name"}, {"name", "email"}}, -2, {100, 103, 105, 106}},
        {"the first of equals", {{"q"}, {"code"}}, -2, {0, 1}},
        {"fields outside any form", {{"q"}, {"name", "code"}}, 1, {100, 103, 105, 106}},
        {"nothing written", {{}, {}}, -2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HtmlDocument document = documentOf({small, entry});
        document.token = "t1";
        if (c.loose >= 0)
            document.forms[c.loose].index = NoFormIndex;
        // An address of 100 * form + position lets each listed field show both, e.g. 103 is form
        // 1, element 3.
        for (qsizetype f = 0; f < document.forms.size(); ++f)
            for (qsizetype i = 0; i < document.forms[f].elements.size(); ++i)
                document.forms[f].elements[i].address = int(100 * f + i);
        for (qsizetype f = 0; f < c.writes.size(); ++f)
            for (const QString &name : c.writes[f])
                SetField(document.forms[f], name, "x");
        const FieldFocus focus = FocusAfterFill(document);
        EXPECT_EQ(focus.token, "t1");
        EXPECT_EQ(focus.fields, c.fields);
    }
}

TEST(ParseSnapshot, ReadsHtmlAndOtherDocuments) {
    const auto html = ParseSnapshot(
        R"({"kind":"html","token":"t1","url":"http://h/","forms":[{"n":"f","a":"http://h/send","e":[["INPUT","text","a","ia"],["TEXTAREA","","b",""]]},{"n":"","e":[]}]})",
        Listing::TextFields);
    ASSERT_TRUE(html.has_value());
    ASSERT_TRUE(html->isHtml);
    EXPECT_EQ(html->document.token, "t1");
    ASSERT_EQ(html->document.forms.size(), 2);
    EXPECT_EQ(html->document.forms[1].index, 1);
    EXPECT_EQ(FormFields(html->document.forms[0]), "|a|,|b|");
    EXPECT_EQ(html->document.forms[0].elements[0].id, "ia");
    EXPECT_EQ(html->document.forms[0].action, "http://h/send");
    EXPECT_EQ(html->document.forms[1].action, "");

    const auto image =
        ParseSnapshot(R"({"kind":"other","contentType":"image/png"})", Listing::TextFields);
    ASSERT_TRUE(image.has_value());
    EXPECT_FALSE(image->isHtml);
    EXPECT_EQ(image->contentType, "image/png");
}

TEST(ParseSnapshot, RejectsMalformedAnswers) {
    const char *const cases[] = {
        "",
        "null",
        "[]",
        "\"html\"",
        "{",
        "{}",
        R"({"kind":"html"})",
        R"({"kind":"other"})",
        R"({"kind":"other","contentType":5})",
        R"({"kind":"html","token":"t","url":"u","forms":{}})",
        R"({"kind":"html","token":"t","url":"u","forms":[1]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f"}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":1,"e":[]}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","a":5,"e":[]}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":[["INPUT","text","a"]]}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":[["INPUT","text","a",null]]}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":["INPUT"]}]})",
        R"({"kind":"html","token":7,"url":"u","forms":[]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":[["X-A","","a",""]],"k":[]}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":[["X-A","","a",""]],"k":["0"]}]})",
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":[["X-A","","a",""]],"x":[1]}]})",
        R"({"kind":"xml","token":"t","url":"u","forms":[]})",
        "{\"kind\":\"html\",\"token\":\"t\",\"url\":\"u\",\"forms\":[]}\x01garbage",
    };
    for (const char *json : cases)
        EXPECT_FALSE(ParseSnapshot(QByteArray(json), Listing::TextFields).has_value()) << json;
}

// Component fields stand for inputs of their type attribute's type; each
// write carries the address its element came with.
TEST(ParseSnapshot, ReadsAddressesAndComponentFields) {
    const auto html = ParseSnapshot(
        R"({"kind":"html","token":"t","url":"u","forms":[{"n":"f","e":[["MD-FIELD","","who",""],)"
        R"(["MD-FIELD","password","pw",""],["MD-FIELD","textarea","about",""],["MD-CHECK","checkbox","ok",""],)"
        R"(["INPUT","text","plain",""]],"k":[7,3,9,4,12],"x":[0,1,2,3]}]})",
        Listing::TextFields);
    ASSERT_TRUE(html.has_value());
    HtmlDocument document = html->document;
    HtmlForm &form = document.forms[0];
    EXPECT_EQ(FormFields(form), "|who|,|pw|,|about|,|plain|");
    EXPECT_TRUE(IsTextInput(form.elements[0]));
    EXPECT_TRUE(IsPasswordInput(form.elements[1]));
    EXPECT_FALSE(form.elements[4].component);
    for (const char *name : {"who", "pw", "about", "ok", "plain"})
        SetField(form, name, "v");
    QList<int> addresses;
    for (const FieldWrite &write : document.plannedWrites())
        addresses.append(write.address);
    EXPECT_EQ(addresses, (QList<int>{7, 3, 9, 12}));
    // Each planned write is serialised as [address, name, value].
    EXPECT_EQ(WritePlan("t", document.plannedWrites(), WriteScope::AllFields)
                  .value("writes")
                  .toArray()
                  .first()
                  .toArray(),
              (QJsonArray{7, "who", "v"}));
}

TEST(FillSummary, NamesTheSiteFieldsThePageLacksShortenedWhenLong) {
    HtmlDocument document =
        documentOf({{input("text", "name"), input("text", "x", "email")}, {textarea("note")}});
    // Name is found by name, email by id, note in form 1, and "search" and "" among the loose
    // keys. Website is listed once although it is given twice.
    document.looseKeys = {"search", ""};
    EXPECT_EQ(
        MissingFields(document, {"name", "website", "email", "note", "search", "website", ""}),
        QStringList{"website"});
    const struct {
        QStringList unmatched;
        QStringList missing;
        const char *summary;
    } cases[] = {
        {{}, {"website"}, "Filled 2 fields; not on this page: website"},
        {{"country"},
         {"fax", "url"},
         "Filled 2 fields; no option matched for 'country'; not on this page: fax, url"},
        {{}, {"a", "b", "c", "d"}, "Filled 2 fields; not on this page: a, b, c, d"},
        {{},
         {"a", "b", "c", "d", "e", "f"},
         "Filled 2 fields; not on this page: a, b, c and 3 more"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FillSummary(2, c.unmatched, {}, c.missing), c.summary);
}
