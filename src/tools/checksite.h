#pragma once

// Whether a site definition still fits its page: which listed names no form
// carries any more, which are there but cannot be filled, and whether the
// login fields are on the login page.

#include "global/types.h"
#include "page/pagedocument.h"

#include <QString>
#include <QStringList>

struct FieldCheck {
    QStringList missing;     // no form carries the name
    QStringList notFillable; // carried, but in no form by a fillable element

    bool whole() const { return missing.isEmpty() && notFillable.isEmpty(); }
};

// Looks every name up in every form the way the filler does (the first
// element carrying the name, by name and then by id). Login names must be
// text fields; other names may also be choices when those are filled.
FieldCheck CheckFields(const QStringList &names, const HtmlDocument &document, bool login = false);

struct SiteCheck {
    QString pageFailure; // why the site's page gave no document
    FieldCheck fields;
    bool login = false;
    QStringList unnamedLoginFields; // "user field" / "pass field" left empty
    QString loginPageFailure;
    FieldCheck loginFields;

    bool whole() const;
};

// Checks site against its page and, when it logs in, its login page.
SiteCheck CheckSite(const TStringsite &site, const HtmlDocument *page, const QString &pageFailure,
                    const HtmlDocument *loginPage, const QString &loginPageFailure);

// One line per site: "ok" or what is wrong.
QString DescribeCheck(const SiteCheck &check);
