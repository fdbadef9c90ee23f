/*
 * Turns a parsed page into a site definition. A login form is one with a single password field and
 * a text input before it; the main form is the non-login form with the most listed fields.
 * SiteFromPage joins the chosen form's field list, a value list of equal length and the login
 * form's user and pass fields.
 */
#include "page/sitedefinition.h"

#include "global/global.h"
#include "page/formfiller.h"

#include <QHash>
#include <algorithm>

namespace {

// The name the filler finds an element by: its name, else its id.
QString KeyOf(const HtmlElement &element) {
    // The name wins whenever it is set; with neither a name nor an id the key is empty.
    return element.name.isEmpty() ? element.id : element.name;
}

// Counts by the form's own listing, so choices count only when the document was read with choices.
int FillableCount(const HtmlForm &form) {
    return int(std::count_if(form.elements.begin(), form.elements.end(),
                             [&form](const HtmlElement &e) { return IsListed(e, form.listing); }));
}

// The value list for a field list: each field gets the suggestion of its
// first occurrence in the document's forms.
QString SuggestedValues(const QString &fields, const HtmlDocument &document) {
    // Keyed by element name, the first form carrying a name keeps its suggestion; values lines up
    // with listed, one suggestion per listed element.
    QHash<QString, QString> suggested;
    for (const HtmlForm &form : document.forms) {
        const QStringList values = FormSuggestions(form);
        const QList<qsizetype> listed = ListedPositions(form);
        for (qsizetype i = 0; i < listed.size(); ++i)
            if (!suggested.contains(form.elements[listed[i]].name))
                suggested.insert(form.elements[listed[i]].name, values[i]);
    }
    QStringList values;
    // A field without a suggestion gets an empty value, so the value list keeps one entry per
    // field.
    for (const QString &field : SplitList(fields))
        values.append(suggested.value(field));
    return JoinList(values);
}

} // namespace

QString MergeFields(const QString &existing, const QString &fields) {
    if (fields.isEmpty())
        return existing;
    return MergeFieldList(existing.isEmpty() ? fields : existing + QLatin1Char(',') + fields);
}

std::optional<LoginFields> ChooseLoginFields(const HtmlForm &form) {
    const auto &elements = form.elements;
    // Zero password fields, or two as on a sign-up form with a confirmation, give no login fields.
    if (std::count_if(elements.begin(), elements.end(), IsPasswordInput) != 1)
        return std::nullopt;
    const auto password = std::find_if(elements.begin(), elements.end(), IsPasswordInput);
    // Searching backwards from the password finds the nearest text input: for text inputs email
    // and nick, then the password, the user field is nick.
    const auto user =
        std::find_if(std::make_reverse_iterator(password), elements.rend(), IsTextInput);
    if (user == elements.rend() || KeyOf(*user).isEmpty() || KeyOf(*password).isEmpty())
        return std::nullopt;
    return LoginFields{KeyOf(*user), KeyOf(*password)};
}

int LoginFormIndex(const HtmlDocument &document) {
    for (qsizetype f = 0; f < document.forms.size(); ++f)
        if (ChooseLoginFields(document.forms[f]))
            return int(f);
    return -1;
}

int MainFormIndex(const HtmlDocument &document) {
    const int login = LoginFormIndex(document);
    int main = -1;
    // Starting at 1 with a strict comparison, a form needs two listed fields, and the earliest
    // form wins a tie.
    int mostFields = 1;
    for (qsizetype f = 0; f < document.forms.size(); ++f) {
        const int fields = FillableCount(document.forms[f]);
        if (f != login && fields > mostFields) {
            main = int(f);
            mostFields = fields;
        }
    }
    // A lone one-field search form with no login form still yields 0; a page whose only qualifying
    // form is the login form yields -1.
    if (main < 0 && login < 0 && !document.forms.isEmpty())
        return 0;
    return main;
}

TStringsite SiteFromPage(const QString &address, const HtmlDocument &document, int category,
                         bool suggest, bool allForms) {
    TStringsite site;
    site.name = GetDomain(address);
    site.url = address;
    site.category = category;
    if (allForms) {
        for (const HtmlForm &form : document.forms)
            site.field = MergeFields(site.field, FormFields(form));
    } else if (const int main = MainFormIndex(document); main >= 0) {
        site.field = FormFields(document.forms[main]);
    }
    site.value = suggest ? SuggestedValues(site.field, document)
                         : JoinList(QStringList(SplitList(site.field).size(), QString()));
    if (const int login = LoginFormIndex(document); login >= 0) {
        // LoginFormIndex picked this form because ChooseLoginFields returned a value for it, so
        // the optional is filled.
        const LoginFields fields = *ChooseLoginFields(document.forms[login]);
        site.login = true;
        site.loginurl = address;
        site.userfield = fields.userfield;
        site.passfield = fields.passfield;
    }
    return site;
}
