#pragma once

// What a page's forms make of a site definition: which field list to keep
// and which fields to log in with. The Form Parser window and
// "kelvane-data parse" both decide here, so the two never differ.

#include "global/types.h"
#include "page/pagedocument.h"

#include <QString>
#include <optional>

struct LoginFields {
    QString userfield;
    QString passfield;

    bool operator==(const LoginFields &) const = default;
};

// The field list with fields merged in after its own names, repeats
// dropped (MergeFieldList).
QString MergeFields(const QString &existing, const QString &fields);

// The login fields of a login form: a form with exactly one password field,
// its user field the nearest text field before it. nullopt for any other
// form (a sign-up form with a confirmation field is no login form).
std::optional<LoginFields> ChooseLoginFields(const HtmlForm &form);

// Position of the first login form of the page; -1 when it has none.
int LoginFormIndex(const HtmlDocument &document);

// Position of the page's main form: of the forms that are not the login form
// and hold at least two fillable fields, the one with the most (the first on
// ties). Without one, the first form when the page has no login form (a
// one-field ping or search page); -1 when the login form is all there is.
int MainFormIndex(const HtmlDocument &document);

// The site definition of a loaded page: name GetDomain(address), url the
// address, the main form's field list (every form's, merged, with allForms)
// with each field's suggested value (an empty one without suggest), and the
// login form's fields.
TStringsite SiteFromPage(const QString &address, const HtmlDocument &document, int category,
                         bool suggest = false, bool allForms = false);
