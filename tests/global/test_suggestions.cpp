/*
 * Tests how SuggestVariable maps a form field's facts to one of the profile variable names, or to
 * an empty string when none fits. Those facts are the tag, type, name, id, label, placeholder,
 * aria-label, autocomplete token, maximum length and the text before the field. A parameterised
 * suite covers single fields, grouped by label language, shape of the name, kinds of field that
 * get nothing, and the order in which the sources are weighed. SuggestVariables then takes a whole
 * list of fields and lets neighbouring fields change an answer. Box and With build every case from
 * a plain text input.
 */
#include "global/suggestions.h"

#include <gtest/gtest.h>

namespace {

// A text INPUT with only a name and a label, the starting point that each case changes.
FieldFacts Box(const char *name, const char *label = "") {
    FieldFacts field;
    field.tag = "INPUT";
    field.type = "text";
    field.name = QString::fromUtf8(name);
    field.label = QString::fromUtf8(label);
    return field;
}

// Copies the field, applies the change and returns the copy; a lambda without captures converts to
// this function pointer, so a case can set one fact inline.
FieldFacts With(FieldFacts field, void (*change)(FieldFacts &)) {
    change(field);
    return field;
}

struct SuggestCase {
    const char *what;
    FieldFacts field;
    const char *variable; // "" for none
};

// gtest calls this to print the parameter, so a failing case shows its description instead of a
// dump of its bytes.
void PrintTo(const SuggestCase &c, std::ostream *out) {
    *out << c.what;
}

class SuggestVariableTest : public ::testing::TestWithParam<SuggestCase> {};

TEST_P(SuggestVariableTest, GivesTheVariableTheFieldAsksFor) {
    EXPECT_EQ(SuggestVariable(GetParam().field), QString::fromUtf8(GetParam().variable));
}

// Labels in several languages decide the variable, and a label beats the name: the name 'address'
// with the label 'Email a link to me' gives Email. When a label names several things the first one
// decides, as City in 'City / State / Zip', and Sub Category wins over the Category inside it.
INSTANTIATE_TEST_SUITE_P(
    Labels, SuggestVariableTest,
    ::testing::Values(
        SuggestCase{"English label", Box("x1", "Email Address:"), "Email"},
        SuggestCase{"German label", Box("fn", "Vorname:"), "First Name"},
        SuggestCase{"German compound", Box("zc", "Postleitzahl:"), "Zip Code"},
        SuggestCase{"German street with number", Box("a1", "Straße und Hausnummer:"), "Address1"},
        SuggestCase{"French label with accent", Box("fn", "Prénom"), "First Name"},
        SuggestCase{"French last name", Box("ln", "Nom de famille"), "Last Name"},
        SuggestCase{"Spanish phone", Box("ph", "Teléfono:"), "Phone"},
        SuggestCase{"Spanish second surname", Box("lns", "Segundo apellido"), ""},
        SuggestCase{"Italian city", Box("ct", "Città:"), "City"},
        SuggestCase{"Italian last name holds 'nome'", Box("ln", "Cognome:"), "Last Name"},
        SuggestCase{"Portuguese last name", Box("ln", "Sobrenome:"), "Last Name"},
        SuggestCase{"Dutch first name", Box("v", "Voornaam"), "First Name"},
        SuggestCase{"Dutch company", Box("b", "Bedrijfsnaam"), "Organization"},
        SuggestCase{"label says more than the name", Box("address", "Email a link to me:"),
                    "Email"},
        SuggestCase{"city before zip in one label", Box("c", "City / State / Zip"), "City"},
        SuggestCase{"line 2 before line 1", Box("s2", "Street Address 2:"), "Address2"},
        SuggestCase{"directory title", Box("t", "Program Name"), "Title"},
        SuggestCase{"directory subtitle", Box("s", "Subtitle"), "Subtitle"},
        SuggestCase{"keywords", Box("k", "Keywords"), "Keyword"},
        SuggestCase{"short description", Box("d", "Short Description"), "Short Description"},
        SuggestCase{"sub category before category", Box("c", "Sub Category"), "Sub Category"},
        SuggestCase{"reciprocal link", Box("r", "Reciprocal link URL"), "Reciprocal"},
        SuggestCase{"PAD file address", Box("p", "PAD URL"), "PAD URL"},
        SuggestCase{"web site", Box("w", "Website"), "URL"}));

// Names and ids are split into words at lower-to-upper changes, runs of capitals, dots,
// underscores and a trailing digit; when the name is empty the id is used instead.
INSTANTIATE_TEST_SUITE_P(
    Names, SuggestVariableTest,
    ::testing::Values(
        SuggestCase{"camel case", Box("billFirstName"), "First Name"},
        SuggestCase{"dotted path", Box("creditCard.billingContact.address.city"), "City"},
        SuggestCase{"capitals run into a word", Box("BmlModel.BMLCity"), "City"},
        SuggestCase{"digit ends a word", Box("address2"), "Address2"},
        SuggestCase{"state list", Box("USStates_Selected"), "State"},
        SuggestCase{"name in the id only",
                    With(Box(""), [](FieldFacts &f) { f.id = "postal_code"; }), "Zip Code"},
        SuggestCase{"words not variables", Box("quantity_1"), ""}));

// Password, checkbox and search boxes, and fields for a card, a birth date, a captcha, a user name
// or a middle initial, get no variable; neither does a phone box limited to 3 characters or a
// SELECT labelled Title.
INSTANTIATE_TEST_SUITE_P(
    NoVariable, SuggestVariableTest,
    ::testing::Values(
        SuggestCase{"password box",
                    With(Box("email", "Email"), [](FieldFacts &f) { f.type = "password"; }), ""},
        SuggestCase{
            "check box",
            With(Box("sendMeEmail", "Send me emails"), [](FieldFacts &f) { f.type = "checkbox"; }),
            ""},
        SuggestCase{"search box", With(Box("q"), [](FieldFacts &f) { f.type = "search"; }), ""},
        SuggestCase{"card holder's name", Box("name", "Name on card"), ""},
        SuggestCase{"German card holder", Box("c1", "Karteninhaber:"), ""},
        SuggestCase{"card number", Box("cc_number", "Card Number"), ""},
        SuggestCase{"birth date", Box("birthDay", "Date of birth"), ""},
        SuggestCase{"captcha", Box("captcha", "Type the characters you see"), ""},
        SuggestCase{"user name", Box("userName", "Username or Email address"), ""},
        SuggestCase{"middle initial", Box("mi", "Middle Initial"), ""},
        SuggestCase{"area code", Box("HomeArea", "Home phone"), ""},
        SuggestCase{"phone box of three digits",
                    With(Box("dayPhone", "Day Phone:"), [](FieldFacts &f) { f.maxLength = 3; }),
                    ""},
        SuggestCase{"honorific drop-down",
                    With(Box("title", "Title"), [](FieldFacts &f) { f.tag = "SELECT"; }), ""},
        SuggestCase{"nothing known", Box("x7", "Landmark"), ""}));

// The autocomplete token decides first, even against a Phone label. A known token with no matching
// variable, cc-name, yields none, while an unknown one, off, is ignored. The name outweighs the
// text before the field, which counts only when nothing else names it. A bare Name becomes Full
// Name unless the name refines it, and Description in a TEXTAREA is the long one.
INSTANTIATE_TEST_SUITE_P(
    Sources, SuggestVariableTest,
    ::testing::Values(
        SuggestCase{"autocomplete first",
                    With(Box("phone", "Phone"),
                         [](FieldFacts &f) { f.autocomplete = "shipping family-name"; }),
                    "Last Name"},
        SuggestCase{"autocomplete that no variable holds",
                    With(Box("name", "Name"), [](FieldFacts &f) { f.autocomplete = "cc-name"; }),
                    ""},
        SuggestCase{"unknown autocomplete ignored",
                    With(Box("zip"), [](FieldFacts &f) { f.autocomplete = "off"; }), "Zip Code"},
        SuggestCase{"placeholder",
                    With(Box("f3"), [](FieldFacts &f) { f.placeholder = "Your e-mail"; }), "Email"},
        SuggestCase{"aria-label", With(Box("f3"), [](FieldFacts &f) { f.ariaLabel = "Company"; }),
                    "Organization"},
        SuggestCase{
            "name before the text that stands before it",
            With(Box("CC_State"), [](FieldFacts &f) { f.textBefore = "Credit Card Information"; }),
            "State"},
        SuggestCase{"text before when nothing else speaks",
                    With(Box("f9"), [](FieldFacts &f) { f.textBefore = "Town:"; }), "City"},
        SuggestCase{"input type", With(Box("f9"), [](FieldFacts &f) { f.type = "email"; }),
                    "Email"},
        SuggestCase{"bare name alone is the full name", Box("n", "Name:"), "Full Name"},
        SuggestCase{"bare name refined by the markup", Box("firstname", "Name"), "First Name"},
        SuggestCase{"description in a text area",
                    With(Box("d", "Description"), [](FieldFacts &f) { f.tag = "TEXTAREA"; }),
                    "Long Description"}));

QStringList Suggest(const QList<FieldFacts> &fields) {
    return SuggestVariables(fields);
}

// A bare Name followed by a last-name field becomes First Name; followed by Email it stays Full
// Name.
TEST(SuggestVariables, NameBeforeLastNameIsTheFirstName) {
    EXPECT_EQ(Suggest({Box("n1", "Nombre:"), Box("n2", "Apellidos:")}),
              QStringList({"First Name", "Last Name"}));
    EXPECT_EQ(Suggest({Box("n1", "Name:"), Box("e", "Email:")}),
              QStringList({"Full Name", "Email"}));
}

// Three numbered phone boxes together make one split number, so none of them gets Phone; with an
// extension box between them, phone1 and phone2 each get Phone and the extension gets none.
TEST(SuggestVariables, PhoneInNumberedBoxesIsNoVariable) {
    EXPECT_EQ(Suggest({Box("phone1", "Phone"), Box("phone2", "Phone"), Box("phone3", "Phone")}),
              QStringList({"", "", ""}));
    EXPECT_EQ(Suggest({Box("phone1", "Phone"), Box("phone1ext", "Ext"), Box("phone2", "Phone")}),
              QStringList({"Phone", "", "Phone"}));
}

// A second Address box after the first becomes Address2.
TEST(SuggestVariables, SecondAddressBoxIsLineTwo) {
    EXPECT_EQ(Suggest({Box("a", "Address"), Box("b", "Address"), Box("c", "City")}),
              QStringList({"Address1", "Address2", "City"}));
}

// Title next to first and last names is a form of address and gets none; among homepage and
// keyword fields it is the listing's Title.
TEST(SuggestVariables, TitleAmongPersonalNamesIsAFormOfAddress) {
    EXPECT_EQ(Suggest({Box("t", "Title"), Box("f", "First name"), Box("l", "Last name")}),
              QStringList({"", "First Name", "Last Name"}));
    EXPECT_EQ(Suggest({Box("t", "Title"), Box("u", "Homepage"), Box("k", "Keywords")}),
              QStringList({"Title", "URL", "Keyword"}));
}

// The hidden field gets nothing and is skipped, so Name still sees the last-name field after it
// and becomes First Name.
TEST(SuggestVariables, HiddenFieldsDoNotSeparateNeighbours) {
    FieldFacts hidden = Box("token");
    hidden.type = "hidden";
    EXPECT_EQ(Suggest({Box("n", "Name"), hidden, Box("l", "Last name")}),
              QStringList({"First Name", "", "Last Name"}));
}

} // namespace
