#pragma once

// The form filler: reads and plans writes on a page document snapshot. The
// planned writes reach the live page through Browser::apply.

#include "global/types.h"
#include "page/pagedocument.h"

#include <QString>

int FormCount(const HtmlDocument &document);
// The form at that position, nullptr at or past the end.
HtmlForm *GetForm(HtmlDocument &document, int index);
// The form's name, "<noname>" when it has none.
QString FormName(const HtmlForm &form);
// List text of the names of the form's fillable fields, in element order.
// With choices (the form's listing) also its drop-down lists, radio groups
// (once, at the first button) and check boxes.
QString FormFields(const HtmlForm &form);
// Positions of the elements FormFields lists, in order: a radio group once,
// at its first button.
QList<qsizetype> ListedPositions(const HtmlForm &form);
// The suggested value of each element of the form, in element order: a
// variable name, or empty text for none.
QStringList ElementSuggestions(const HtmlForm &form);
// The suggested value of each field FormFields lists, in the same order.
QStringList FormSuggestions(const HtmlForm &form);
// Position of the first element whose name is fieldName, else of the first
// whose id is; -1 when none. Letter case counts, as in the DOM.
int FindElement(const HtmlForm &form, const QString &fieldName);
// Plans writing value into the element FindElement gives, when it is listed
// (IsListed by the form's listing). A choice takes the option, button or state the value names; a
// value that names none leaves it as it is and joins the form's unmatched (a
// drop-down is then planned to await its options).
void SetField(HtmlForm &form, const QString &fieldName, const QString &value);
// Plans the waiting writes (FieldWrite::awaitOptions) again on a later read
// of the same page, by the same rules: each list, found by its address, takes
// its option now, is still awaiting, or is named unmatched or ambiguous. A
// list no longer on the page is left out.
void PlanWaitingChoices(HtmlDocument *document, const QList<FieldWrite> &waiting);

// Fills every form from the site's field and value lists, resolving each
// value against the profile. A form whose fill fails is given up silently.
void FillForms(HtmlDocument *document, int siteindex, int profileindex);
void FillForms(HtmlDocument *document, const TStringsite &site, int profileindex);
// True when the form sends to a web address of another origin than the
// page at pageAddress.
bool SendsToAnotherOrigin(const HtmlForm &form, const QString &pageAddress);
// Writes the site's stored login data into every form's login fields: the
// user name into a text field, the password into a password box of a form
// that sends to the page's own origin. Answers how many forms' password boxes
// were left empty because their form sends elsewhere.
int FillLogin(HtmlDocument *document, const TStringsite &site);
// FillLogin's loop with the given user name and password.
int FillLoginWith(HtmlDocument *document, const QString &userfield, const QString &passfield,
                  const QString &username, const QString &password);

// The names no field of the document has (as name or id; in a form or
// outside any), each once, in the order given: what a site expects that its
// page lacks.
QStringList MissingFields(const HtmlDocument &document, const QStringList &names);

// The status text after a fill: "Filled 14 fields; no option matched for
// 'country'; several options fit 'title', none was chosen; not on this page:
// website, fax". A long list of missing fields names the first few and counts
// the rest.
QString FillSummary(int written, const QStringList &unmatched, const QStringList &ambiguous = {},
                    const QStringList &missing = {});
