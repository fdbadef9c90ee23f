/*
 * Plans the values a fill writes into a parsed HtmlDocument, without touching the live page: each
 * accepted field becomes an entry in its form's writes list, which Browser::apply later writes. A
 * site's field and value lists are paired by position and its values resolved for the chosen
 * profile; login fills set just the user and password fields. Fields are found by name first and
 * id second, and unknown or unfillable fields are skipped silently.
 */
#include "web/formfiller.h"

#include "global/global.h"

#include <exception>

int FormCount(const HtmlDocument &document) {
    return int(document.forms.size());
}

HtmlForm *GetForm(HtmlDocument &document, int index) {
    // An index out of range gives nullptr rather than throwing.
    if (index < 0 || index >= document.forms.size())
        return nullptr;
    return &document.forms[index];
}

QString FormName(const HtmlForm &form) {
    return form.name.isEmpty() ? QStringLiteral("<noname>") : form.name;
}

QString FormFields(const HtmlForm &form) {
    QStringList names;
    for (const HtmlElement &element : form.elements)
        if (IsFillable(element))
            names.append(element.name);
    return JoinList(names);
}

// Names are searched across every element before any id: a later element named "email" wins over
// an earlier one whose id is "email".
int FindElement(const HtmlForm &form, const QString &fieldName) {
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].name == fieldName)
            return int(i);
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].id == fieldName)
            return int(i);
    return -1;
}

// Each call appends; setting the same field twice plans two writes.
void SetField(HtmlForm &form, const QString &fieldName, const QString &value) {
    const int position = FindElement(form, fieldName);
    if (position < 0 || !IsFillable(form.elements[position]))
        return;
    form.writes.append({form.index, position, fieldName, value});
}

// Pairs stop at the shorter value list: three fields with two values leave the third field
// untouched.
static void fillForm(HtmlForm &form, const TStringsite &site, int profileindex) {
    const QStringList fields = SplitList(site.field);
    const QStringList values = SplitList(site.value);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i >= values.size())
            return;
        // An empty item means nothing was chosen: the page keeps its own value.
        if (!values[i].isEmpty())
            SetField(form, fields[i], ResolveVariable(values[i], profileindex));
    }
}

// Runs `fill` on every form of the document, in order.
template <typename Fill> static void ForEachForm(HtmlDocument *document, Fill fill) {
    if (!document)
        return;
    for (int f = 0; f < FormCount(*document); ++f)
        if (HtmlForm *form = GetForm(*document, f))
            fill(*form);
}

void FillForms(HtmlDocument *document, int siteindex, int profileindex) {
    ForEachForm(document, [&](HtmlForm &form) {
        // An exception from one form, such as Sites.at on a bad site index, keeps the writes that
        // form already appended and moves on to the next form.
        try {
            fillForm(form, Sites.at(siteindex), profileindex);
        } catch (const std::exception &) {
            // A failing form is given up; the next one starts afresh.
        }
    });
}

void FillLoginWith(HtmlDocument *document, const QString &userfield, const QString &passfield,
                   const QString &username, const QString &password) {
    ForEachForm(document, [&](HtmlForm &form) {
        SetField(form, userfield, username);
        SetField(form, passfield, password);
    });
}

void FillLogin(HtmlDocument *document, int siteindex) {
    // A null document returns before the site lookup, so a bad index throws only when there is a
    // document.
    if (!document)
        return;
    const TStringsite &site = Sites.at(siteindex);
    FillLoginWith(document, site.userfield, site.passfield, site.username, site.password);
}
