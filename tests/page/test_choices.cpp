// Drop-down lists, radio groups, check boxes and fields outside forms, over
// hand-made page snapshots: what is listed and which option a value picks.

#include "global/global.h"
#include "page/formfiller.h"

#include <gtest/gtest.h>

namespace {

// Builds an INPUT element of the given type and name, with its fourth field left empty.
HtmlElement input(const QString &type, const QString &name) {
    return {"INPUT", type, name, ""};
}

// A multiple list may take several options; the cases show its value is split at ';'.
HtmlElement select(const QString &name, QList<ChoiceOption> options, bool multiple = false) {
    HtmlElement element{"SELECT", "", name, ""};
    element.choice.options = std::move(options);
    element.choice.multiple = multiple;
    return element;
}

// Buttons of one group share the name, and each has its own value and visible label.
HtmlElement radio(const QString &name, const QString &value, const QString &label) {
    HtmlElement element = input("radio", name);
    element.choice.value = value;
    element.choice.label = label;
    return element;
}

HtmlElement checkbox(const QString &name, const QString &value = "on") {
    HtmlElement element = input("checkbox", name);
    element.choice.value = value;
    return element;
}

// A form read with choices listed.
HtmlForm choicesForm(int index, const QString &name, QList<HtmlElement> elements) {
    // The four empty braces sit between the elements and the listing; WithChoices lists and writes
    // drop-down lists, radio groups and check boxes, while TextFields leaves them out.
    return {index, name, std::move(elements), {}, {}, {}, {}, Listing::WithChoices};
}

// A locked element that matches gets no write; when nothing matches, it still gets a wait but is
// not named unmatched, as the "disabled list" cases show.
HtmlElement locked(HtmlElement element) {
    element.choice.locked = true;
    return element;
}

HtmlElement hidden(HtmlElement element) {
    element.choice.hidden = true;
    return element;
}

// "gb" and "GB" differ only in case; value matching is exact, so "gb" picks United Kingdom and not
// Great Britain.
const QList<ChoiceOption> Countries = {{"", "Choose a country"},
                                       {"us", "United States"},
                                       {"gb", "United Kingdom"},
                                       {"de", "Germany"},
                                       {"GB", "Great Britain"}};

// What the form's plan does, one text per write: the element position and
// the picked options' values, the check state, or "wait" for a list that
// awaits its options.
QStringList planOf(const HtmlForm &form) {
    // One text per write, e.g. "0:gb" for a list, "2=on" for a button or box and "1:wait" for an
    // awaited list; a list write picking the empty-valued option prints "0:".
    QStringList out;
    for (const FieldWrite &write : form.writes) {
        // Checked first, so an awaited list prints as a wait whatever else the write holds.
        if (write.awaitOptions) {
            out.append(QStringLiteral("%1:wait").arg(write.element));
            continue;
        }
        // checked is an optional: set for a check box or radio button write, unset for a list.
        if (write.checked) {
            out.append(
                QStringLiteral("%1=%2").arg(write.element).arg(*write.checked ? "on" : "off"));
            continue;
        }
        QStringList values;
        for (const ChoiceOption &option : write.select)
            values.append(option.value);
        out.append(QStringLiteral("%1:%2").arg(write.element).arg(values.join(';')));
    }
    return out;
}

class Choices : public ::testing::Test {
protected:
    // unmatched and ambiguous say whether field "x" should appear once in the form's lists of that
    // kind.
    struct Case {
        const char *what;
        QList<HtmlElement> elements;
        QString value;
        QStringList plan;
        bool unmatched = false;
        bool ambiguous = false;
    };
    // Each case gets a fresh form "f" at index 0, so writes and lists of earlier cases never carry
    // over.
    static void run(const Case &c) {
        HtmlForm form = choicesForm(0, "f", c.elements);
        SetField(form, "x", c.value);
        EXPECT_EQ(planOf(form), c.plan) << c.what;
        EXPECT_EQ(form.unmatched, c.unmatched ? QStringList{"x"} : QStringList()) << c.what;
        EXPECT_EQ(form.ambiguous, c.ambiguous ? QStringList{"x"} : QStringList()) << c.what;
    }
};

} // namespace

// Value matching is exact, but text matching ignores case and surrounding spaces; an item a choice
// can't match leaves a wait and marks the field unmatched.
TEST_F(Choices, DropDownPicksByValueThenTextThenAWordAtTheStartOfText) {
    // "value before text": "b" is the value of the second option and the text of the first, and
    // the value wins, giving 0:b. "germ" is no whole word of "Germany", so the list waits.
    // "united" begins both United States and United Kingdom, so no write at all and the field is
    // ambiguous. "art" is the whole text of option 2 and only the first word of option 1, so
    // option 2 is picked. A multiple list keeps the items it can match and drops empty ones.
    const Case cases[] = {
        {"value", {select("x", Countries)}, "gb", {"0:gb"}},
        {"value before text", {select("x", {{"a", "b"}, {"b", "a"}})}, "b", {"0:b"}},
        {"value is exact", {select("x", {{"us", "United States"}})}, " us", {"0:wait"}, true},
        {"text", {select("x", Countries)}, "Germany", {"0:de"}},
        {"text without regard to case and spaces",
         {select("x", Countries)},
         "  united KINGDOM ",
         {"0:gb"}},
        {"first of equal texts", {select("x", {{"1", "Same"}, {"2", "same"}})}, "SAME", {"0:1"}},
        {"word at the start of one text", {select("x", Countries)}, "germ", {"0:wait"}, true},
        {"a word at the start of two texts", {select("x", Countries)}, "united", {}, false, true},
        {"whole text before a start",
         {select("x", {{"1", "Art & Design"}, {"2", "Art"}})},
         "art",
         {"0:2"}},
        {"no match awaits the options", {select("x", Countries)}, "France", {"0:wait"}, true},
        {"empty value takes an empty option", {select("x", Countries)}, "", {"0:"}},
        {"empty value is no start", {select("x", {{"1", "One"}})}, "", {"0:wait"}, true},
        {"multiple takes each item",
         {select("x", Countries, true)},
         "us; Germany;united kingdom",
         {"0:us;de;gb"}},
        {"multiple with an item several options fit",
         {select("x", Countries, true)},
         "us;united",
         {"0:us"},
         false,
         true},
        {"multiple with an unknown item",
         {select("x", Countries, true)},
         "us;France",
         {"0:us"},
         true},
        {"multiple skips empty items", {select("x", Countries, true)}, "de;;", {"0:de"}},
        {"single list takes the value whole", {select("x", Countries)}, "us;de", {"0:wait"}, true},
        {"disabled list", {locked(select("x", Countries))}, "us", {}},
        {"disabled list with no match awaits unnamed",
         {locked(select("x", Countries))},
         "France",
         {"0:wait"}},
        {"hidden list", {hidden(select("x", Countries))}, "us", {}},
        {"hidden list with no match awaits unnamed",
         {hidden(select("x", Countries))},
         "France",
         {"0:wait"}},
    };
    for (const Case &c : cases)
        run(c);
}

// Of the options that fit, the best: the exact value or text, then the same
// text without regard to case, spaces and punctuation at its ends, then a
// whole word at its start. Several options fitting only by that word make no
// choice at all.
TEST_F(Choices, DropDownTakesTheBestFittingOption) {
    // "Dr" equals the text "Dr." once end punctuation is dropped, so it picks dr and not "Dr.
    // Evil", where it is only the first word.
    const QList<ChoiceOption> titles = {
        {"", "Title"}, {"evil", "Dr. Evil"}, {"dr", "Dr."}, {"mr", "Mr"}, {"drs", "Drs"}};
    // "Ohio" is the whole text of OH and only the first word of "Ohio River", so OH wins; "Ohio
    // Riv" ends inside a word and fits nothing.
    const QList<ChoiceOption> states = {{"OH1", "Ohio River"}, {"OH", "Ohio"}, {"OK", "Oklahoma"}};
    // "new" is the first word of New York and of New Jersey, so it is ambiguous; "Newa" is only
    // part of "Newark", and "new york" matches the whole text of option 1.
    const QList<ChoiceOption> words = {{"1", "New York"}, {"2", "New Jersey"}, {"3", "Newark"}};
    const Case cases[] = {
        {"punctuation at the end", {select("x", titles)}, "Dr", {"0:dr"}},
        {"case and spaces", {select("x", titles)}, " DR. ", {"0:dr"}},
        {"exact text before a word", {select("x", states)}, "Ohio", {"0:OH"}},
        {"same text before a word", {select("x", states)}, "ohio", {"0:OH"}},
        {"a word, not a part of one", {select("x", states)}, "Ohio Riv", {"0:wait"}, true},
        {"one word at the start", {select("x", states)}, "Ohio River", {"0:OH1"}},
        {"a prefix is no word", {select("x", words)}, "Newa", {"0:wait"}, true},
        {"two at the start of a word", {select("x", words)}, "new", {}, false, true},
        {"one whole word among prefixes", {select("x", words)}, "new york", {"0:1"}},
    };
    for (const Case &c : cases)
        run(c);
}

// A list that awaited its options is planned again on a later read of the
// page, by the same rules, found by its address or, when the page put a new
// list in its place, by its name in the same form.
TEST_F(Choices, AnAwaitedListIsPlannedAgainOnALaterRead) {
    // An empty list asked for "Oregon" gives one wait write, which PlanWaitingChoices replays on a
    // later page.
    const auto awaited = [](int address) {
        HtmlForm form = choicesForm(0, "f", {input("text", "city"), select("state", {})});
        form.elements[1].address = address;
        SetField(form, "state", "Oregon");
        return form.writes;
    };
    // The later page keeps form index 0 and name "f", and the list stays at element position 1, so
    // the replayed write is "1:...".
    const auto later = [](int address, QList<ChoiceOption> options, bool locked = false) {
        HtmlElement state = select("state", std::move(options));
        state.address = address;
        state.choice.locked = locked;
        HtmlDocument document;
        document.forms.append(choicesForm(0, "f", {input("text", "city"), state}));
        return document;
    };
    const QList<ChoiceOption> states = {{"", "Choose"}, {"OR", "Oregon"}, {"WA", "Washington"}};
    const QList<ChoiceOption> loose = {{"1", "Oregon City"}, {"2", "Oregon Coast"}};
    struct Case {
        const char *what;
        HtmlDocument document;
        QStringList plan;
        QStringList unmatched;
        QStringList ambiguous;
    };
    // Address 9 differs from the awaited 7, so the list is found by its name "state" instead. With
    // only "Loading" the list waits again and is unmatched. "Oregon" starts both loose texts and
    // is ambiguous, and a list that is still locked gets nothing.
    const Case cases[] = {
        {"options came", later(7, states), {"1:OR"}, {}, {}},
        {"a new list in its place", later(9, states), {"1:OR"}, {}, {}},
        {"still without its option", later(7, {{"", "Loading"}}), {"1:wait"}, {"state"}, {}},
        {"several fit loosely", later(7, loose), {}, {}, {"state"}},
        {"options came, still disabled", later(7, states, true), {}, {}, {}},
    };
    for (const Case &c : cases) {
        HtmlDocument document = c.document;
        // awaited(7) builds the waiting writes afresh for each case.
        PlanWaitingChoices(&document, awaited(7));
        EXPECT_EQ(planOf(document.forms[0]), c.plan) << c.what;
        EXPECT_EQ(document.unmatchedChoices(), c.unmatched) << c.what;
        EXPECT_EQ(document.ambiguousChoices(), c.ambiguous) << c.what;
    }
    // With neither the address nor the name on the page, nothing is planned.
    HtmlDocument gone;
    gone.forms.append(choicesForm(0, "f", {input("text", "city")}));
    PlanWaitingChoices(&gone, awaited(7));
    EXPECT_TRUE(gone.plannedWrites().isEmpty()) << "a list no longer on the page";
}

TEST_F(Choices, RadioGroupChecksTheButtonByValueThenLabel) {
    // Element 0 is a text field, so button positions start at 1. Group x holds fw, sw and a button
    // with value "Freeware" labelled Demo, while "Other" labels a button of group y.
    const QList<HtmlElement> licence = {input("text", "name"), radio("x", "fw", "Freeware"),
                                        radio("x", "sw", "Shareware"), radio("y", "fw", "Other"),
                                        radio("x", "Freeware", "Demo")};
    // Only the sw button is locked; the fw button of the same group stays writable.
    QList<HtmlElement> lockedShareware = licence;
    lockedShareware[2] = locked(lockedShareware[2]);
    const Case cases[] = {
        {"value", licence, "sw", {"2=on"}},
        {"value before label", licence, "Freeware", {"4=on"}},
        {"label without regard to case and spaces", licence, " shareWARE ", {"2=on"}},
        {"only its own group", licence, "Other", {}, true},
        {"a word at the start of one label", licence, "Share", {}, true},
        {"no match", licence, "Trial", {}, true},
        {"disabled button", lockedShareware, "sw", {}},
        {"other buttons still written", lockedShareware, "fw", {"1=on"}},
    };
    for (const Case &c : cases)
        run(c);
}

TEST_F(Choices, CheckBoxFollowsYesAndNoWordsAndItsOwnValue) {
    // Yes words and the box's own value check it, no words and an empty value clear it, and any
    // other text leaves no write and marks the field unmatched.
    const Case cases[] = {
        {"1", {checkbox("x")}, "1", {"0=on"}},
        {"yes in capitals", {checkbox("x")}, "YES", {"0=on"}},
        {"x", {checkbox("x")}, " x ", {"0=on"}},
        {"true", {checkbox("x")}, "true", {"0=on"}},
        {"checked", {checkbox("x")}, "Checked", {"0=on"}},
        {"its own value", {checkbox("x", "agree")}, "agree", {"0=on"}},
        {"0", {checkbox("x")}, "0", {"0=off"}},
        {"off", {checkbox("x")}, "OFF", {"0=off"}},
        {"no", {checkbox("x")}, "no", {"0=off"}},
        {"false", {checkbox("x")}, "false", {"0=off"}},
        {"unchecked", {checkbox("x")}, "unchecked", {"0=off"}},
        {"empty", {checkbox("x")}, "", {"0=off"}},
        {"other text leaves it", {checkbox("x")}, "maybe", {}, true},
        {"read-only box", {locked(checkbox("x"))}, "1", {}},
    };
    for (const Case &c : cases)
        run(c);
}

TEST_F(Choices, ListedInElementOrderRadioGroupsOnce) {
    // Hidden, submit, file, image, reset and button inputs are not listed; group lic is listed
    // once, at its first button; a multiple list with no options and the textarea are listed.
    HtmlForm form = choicesForm(0, "f",
                                {input("text", "a"),
                                 select("country", Countries),
                                 radio("lic", "1", ""),
                                 input("hidden", "h"),
                                 checkbox("terms"),
                                 radio("lic", "2", ""),
                                 input("submit", "go"),
                                 radio("pay", "card", ""),
                                 input("file", "f"),
                                 input("image", "i"),
                                 input("reset", "r"),
                                 input("button", "b"),
                                 select("tags", {}, true),
                                 {"TEXTAREA", "", "t", ""}});
    // Names sit between bars and are joined by commas, in element order.
    EXPECT_EQ(FormFields(form), "|a|,|country|,|lic|,|terms|,|pay|,|tags|,|t|");
    form.listing = Listing::TextFields;
    EXPECT_EQ(FormFields(form), "|a|,|t|");
}

TEST_F(Choices, OptionOffWritesNoChoice) {
    // With TextFields a list and a box get no write and are not named unmatched.
    HtmlForm form{
        0, "f", {select("x", Countries), checkbox("y")}, {}, {}, {}, {}, Listing::TextFields};
    SetField(form, "x", "us");
    SetField(form, "y", "1");
    EXPECT_TRUE(form.writes.isEmpty());
    EXPECT_TRUE(form.unmatched.isEmpty());
}

// The user field is a drop-down list, so only the password field gets a write.
TEST_F(Choices, LoginWritesTextFieldsOnly) {
    HtmlDocument document;
    document.forms.append(
        choicesForm(0, "login", {select("user", {{"ann", "ann"}}), input("password", "pass")}));
    FillLoginWith(&document, "user", "pass", "ann", "secret");
    ASSERT_EQ(document.plannedWrites().size(), 1);
    EXPECT_EQ(document.plannedWrites()[0].key, "pass");
}

// The password goes into password boxes only, and only of forms that send it
// to the login page's own origin.
TEST_F(Choices, PasswordGoesIntoPasswordBoxesOfFormsSendingHome) {
    // A box named pass is used only if it is a password box, found by name or id. The action must
    // match the page's scheme, host (in any case) and port, with 80 spelt out or left off; an
    // empty action or one without a host counts as the same origin. Each withheld password adds
    // one to the result, while the user name is still written.
    const QString page = "http://login.example/in.html";
    struct Case {
        const char *what;
        QList<HtmlElement> elements;
        QString action;
        QStringList writes; // element=value
        int withheld = 0;
    };
    HtmlElement byId = input("password", "");
    byId.id = "pass";
    const Case cases[] = {
        {"a text box of that name", {input("text", "pass")}, "", {}},
        {"a text box before the password box",
         {input("text", "pass"), input("password", "pass")},
         "",
         {"1=secret"}},
        {"a box found by its id", {byId}, "", {"0=secret"}},
        {"the page's own origin", {input("password", "pass")}, page + "?next", {"0=secret"}},
        {"the default port spelt out",
         {input("password", "pass")},
         "http://LOGIN.example:80/x",
         {"0=secret"}},
        {"an action without a host", {input("password", "pass")}, "javascript:go()", {"0=secret"}},
        {"another host", {input("password", "pass")}, "http://collect.example/", {}, 1},
        {"another scheme", {input("password", "pass")}, "https://login.example/in", {}, 1},
        {"another port", {input("password", "pass")}, "http://login.example:8080/in", {}, 1},
        {"the user name still goes",
         {input("text", "user"), input("password", "pass")},
         "http://collect.example/",
         {"0=ann"},
         1},
    };
    for (const Case &c : cases) {
        HtmlDocument document;
        document.url = page;
        document.forms.append(HtmlForm{0, "login", c.elements, {}, {}, {}, c.action});
        EXPECT_EQ(FillLoginWith(&document, "user", "pass", "ann", "secret"), c.withheld) << c.what;
        QStringList writes;
        for (const FieldWrite &write : document.plannedWrites())
            writes.append(QStringLiteral("%1=%2").arg(write.element).arg(write.value));
        EXPECT_EQ(writes, c.writes) << c.what;
    }
}

// Unmatched names are gathered across forms without repeats, in first-seen order; the summary says
// "field" for 1 and "fields" otherwise, zero included.
TEST_F(Choices, FillSummaryNamesTheUnmatchedChoicesOnce) {
    HtmlDocument document;
    document.forms.append(choicesForm(0, "a", {select("country", Countries)}));
    document.forms.append(choicesForm(1, "b", {select("country", Countries), checkbox("terms")}));
    for (HtmlForm &form : document.forms) {
        SetField(form, "country", "France");
        SetField(form, "terms", "perhaps");
    }
    EXPECT_EQ(document.unmatchedChoices(), (QStringList{"country", "terms"}));
    EXPECT_EQ(FillSummary(14, {"country"}), "Filled 14 fields; no option matched for 'country'");
    EXPECT_EQ(FillSummary(2, document.unmatchedChoices()),
              "Filled 2 fields; no option matched for 'country', 'terms'");
    EXPECT_EQ(FillSummary(1, {}), "Filled 1 field");
    EXPECT_EQ(FillSummary(3, {"state"}, {"title", "city"}),
              "Filled 3 fields; no option matched for 'state'; several options fit 'title', "
              "'city', none was chosen");
    EXPECT_EQ(FillSummary(0, {}), "Filled 0 fields");
}

TEST_F(Choices, FieldsOutsideFormsMakeALastEntry) {
    // Each element is [tag, type, name, fourth]; "c" pairs an element's position with its choice
    // facts, whose "o" holds [value, text] options; position 1 of "loose" is the country list.
    const QByteArray json = R"({"kind":"html","token":"t","url":"u",
        "forms":[{"n":"","e":[["INPUT","text","a",""]],"c":[]}],
        "loose":{"e":[["INPUT","submit","go",""],["SELECT","","country",""],["INPUT","text","q",""]],
                 "c":[[1,{"o":[["us","United States"]],"m":false,"d":false}]]}})";
    const auto parsed = ParseSnapshot(json, Listing::WithChoices);
    ASSERT_TRUE(parsed.has_value());
    HtmlDocument document = parsed->document;
    // Fields outside forms make an extra, last entry named "<noform>"; its submit button is not
    // listed, and its writes carry NoFormIndex.
    ASSERT_EQ(FormCount(document), 2);
    HtmlForm &loose = *GetForm(document, 1);
    EXPECT_EQ(FormName(loose), "<noform>");
    EXPECT_EQ(FormFields(loose), "|country|,|q|");
    SetField(loose, "country", "United States");
    ASSERT_EQ(loose.writes.size(), 1);
    EXPECT_EQ(loose.writes[0].form, NoFormIndex);
    EXPECT_EQ(loose.writes[0].select, (QList<ChoiceOption>{{"us", "United States"}}));

    // With TextFields there is no such entry, even though the loose fields include the text field
    // q.
    EXPECT_EQ(FormCount(ParseSnapshot(json, Listing::TextFields)->document), 1)
        << "no entry with the option off";
}

// The filler lists and writes a parsed form's fields as the snapshot was read.
TEST_F(Choices, ParsedFormsListAsTheyWereRead) {
    // The choice facts are read in both modes, but the listing decides whether country is listed
    // and written.
    const QByteArray json = R"({"kind":"html","token":"t","url":"u",
        "forms":[{"n":"f","e":[["INPUT","text","a",""],["SELECT","","country",""]],
                  "c":[[1,{"o":[["us","United States"]],"m":false,"d":false}]]}]})";
    const struct {
        Listing listing;
        QString fields;
        QStringList plan;
    } cases[] = {{Listing::WithChoices, "|a|,|country|", {"1:us"}},
                 {Listing::TextFields, "|a|", {}}};
    for (const auto &c : cases) {
        const auto parsed = ParseSnapshot(json, c.listing);
        ASSERT_TRUE(parsed.has_value());
        HtmlForm form = parsed->document.forms.value(0);
        EXPECT_EQ(FormFields(form), c.fields);
        SetField(form, "country", "us");
        EXPECT_EQ(planOf(form), c.plan) << c.fields.toStdString();
    }
}

TEST_F(Choices, NoEntryWhenNothingOutsideFormsIsListed) {
    // A hidden input and a BUTTON are never listed, so nothing outside forms makes an entry.
    const auto parsed = ParseSnapshot(R"({"kind":"html","token":"t","url":"u","forms":[],
        "loose":{"e":[["INPUT","hidden","h",""],["BUTTON","","b",""]],"c":[]}})",
                                      Listing::WithChoices);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(FormCount(parsed->document), 0);
}

TEST_F(Choices, SnapshotChoiceFactsMustBeWellFormed) {
    // In order: a position past the form's only element, a negative position, no facts object, an
    // option with one string, and an option whose value is no string; each makes the whole
    // snapshot fail to parse.
    const char *const cases[] = {
        R"({"n":"f","e":[["SELECT","","s",""]],"c":[[1,{}]]})",
        R"({"n":"f","e":[["SELECT","","s",""]],"c":[[-1,{}]]})",
        R"({"n":"f","e":[["SELECT","","s",""]],"c":[[0]]})",
        R"({"n":"f","e":[["SELECT","","s",""]],"c":[[0,{"o":[["a"]]}]]})",
        R"({"n":"f","e":[["SELECT","","s",""]],"c":[[0,{"o":[[1,"a"]]}]]})",
    };
    for (const char *form : cases) {
        // Wraps each form in a full snapshot, so only the choice facts differ between cases.
        const QByteArray json =
            QByteArray(R"({"kind":"html","token":"t","url":"u","forms":[)") + form + "]}";
        EXPECT_FALSE(ParseSnapshot(json, Listing::WithChoices).has_value()) << form;
    }
}
