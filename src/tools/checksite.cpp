/*
 * Checks a site definition's field names against loaded pages. CheckFields sorts each name into
 * missing, present but not fillable, or fillable, looking it up in every form with FindElement;
 * CheckSite does this for the site fields on the page and the login names on the login page, and
 * whole and DescribeCheck reduce the result to a verdict and one line of text.
 */
#include "tools/checksite.h"

#include "global/global.h"
#include "page/formfiller.h"

namespace {

enum class Presence { Missing, NotFillable, Fillable };

// Login data goes into text fields only; site fields also into choices when
// those are filled.
Presence PresenceOf(const QString &name, const HtmlDocument &document, bool login) {
    // A fillable match in any form returns at once, so a name that is a hidden input in form 0 and
    // a text box in form 1 counts as fillable.
    Presence presence = Presence::Missing;
    for (const HtmlForm &form : document.forms) {
        const int position = FindElement(form, name);
        if (position < 0)
            continue;
        const HtmlElement &element = form.elements[position];
        // Login names must be text fields whatever the listing; site names follow the form's
        // listing.
        if (login ? IsFillable(element) : IsListed(element, form.listing))
            return Presence::Fillable;
        presence = Presence::NotFillable;
    }
    return presence;
}

QString Quoted(const QStringList &names) {
    QStringList quoted;
    for (const QString &name : names)
        quoted.append('"' + name + '"');
    return quoted.join(", ");
}

// where prefixes each problem: "login " for login fields, empty otherwise.
void DescribeFields(const FieldCheck &check, const QString &where, QStringList &problems) {
    if (!check.missing.isEmpty())
        problems.append(QStringLiteral("%1missing: %2").arg(where, Quoted(check.missing)));
    if (!check.notFillable.isEmpty())
        problems.append(QStringLiteral("%1not fillable: %2").arg(where, Quoted(check.notFillable)));
}

} // namespace

FieldCheck CheckFields(const QStringList &names, const HtmlDocument &document, bool login) {
    FieldCheck check;
    for (const QString &name : names) {
        // A name listed twice is checked and reported twice.
        switch (PresenceOf(name, document, login)) {
        case Presence::Missing:
            check.missing.append(name);
            break;
        case Presence::NotFillable:
            check.notFillable.append(name);
            break;
        case Presence::Fillable:
            break;
        }
    }
    return check;
}

bool SiteCheck::whole() const {
    return pageFailure.isEmpty() && fields.whole() &&
           (!login ||
            (unnamedLoginFields.isEmpty() && loginPageFailure.isEmpty() && loginFields.whole()));
}

SiteCheck CheckSite(const TStringsite &site, const HtmlDocument *page, const QString &pageFailure,
                    const HtmlDocument *loginPage, const QString &loginPageFailure) {
    SiteCheck check;
    check.pageFailure = pageFailure;
    // Without a document the field check stays empty, so fields.whole() holds; the page failure
    // alone keeps the check from being whole.
    if (page)
        check.fields = CheckFields(SplitList(site.field), *page);
    check.login = site.login;
    if (!site.login)
        return check;
    QStringList loginNames;
    for (const auto &[name, label] : {std::pair{site.userfield, QStringLiteral("user field")},
                                      std::pair{site.passfield, QStringLiteral("pass field")}}) {
        // An empty login name is recorded by its label and never looked up.
        if (name.isEmpty())
            check.unnamedLoginFields.append(label);
        else
            loginNames.append(name);
    }
    check.loginPageFailure = loginPageFailure;
    if (loginPage)
        check.loginFields = CheckFields(loginNames, *loginPage, true);
    return check;
}

QString DescribeCheck(const SiteCheck &check) {
    QStringList problems;
    if (!check.pageFailure.isEmpty())
        problems.append(QStringLiteral("page not checked: ") + check.pageFailure);
    DescribeFields(check.fields, QString(), problems);
    if (check.login) {
        if (!check.unnamedLoginFields.isEmpty())
            problems.append(QStringLiteral("login: no %1 named")
                                .arg(check.unnamedLoginFields.join(QStringLiteral(" or "))));
        if (!check.loginPageFailure.isEmpty())
            problems.append(QStringLiteral("login page not checked: ") + check.loginPageFailure);
        DescribeFields(check.loginFields, QStringLiteral("login "), problems);
    }
    // With no problems, a login site's line says its login fields were present too.
    if (problems.isEmpty())
        return check.login ? QStringLiteral("ok, login fields present") : QStringLiteral("ok");
    return problems.join(QStringLiteral("; "));
}
