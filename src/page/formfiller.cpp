#include "page/formfiller.h"

#include "global/global.h"
#include "global/suggestions.h"

#include <QUrl>
#include <algorithm>
#include <exception>
#include <optional>

int FormCount(const HtmlDocument &document) {
    return int(document.forms.size());
}

HtmlForm *GetForm(HtmlDocument &document, int index) {
    if (index < 0 || index >= document.forms.size())
        return nullptr;
    return &document.forms[index];
}

QString FormName(const HtmlForm &form) {
    if (form.index == NoFormIndex)
        return QStringLiteral("<noform>");
    return form.name.isEmpty() ? QStringLiteral("<noname>") : form.name;
}

// Positions of the elements a field list names: the text fields and, with
// choices, drop-downs, check boxes and each radio group once, at its first
// button.
QList<qsizetype> ListedPositions(const HtmlForm &form) {
    QList<qsizetype> positions;
    QStringList radioGroups;
    for (qsizetype i = 0; i < form.elements.size(); ++i) {
        const HtmlElement &element = form.elements[i];
        if (!IsListed(element, form.listing))
            continue;
        if (IsRadio(element)) {
            if (radioGroups.contains(element.name))
                continue;
            radioGroups.append(element.name);
        }
        positions.append(i);
    }
    return positions;
}

QString FormFields(const HtmlForm &form) {
    QStringList names;
    for (qsizetype i : ListedPositions(form))
        names.append(form.elements[i].name);
    return JoinList(names);
}

static FieldFacts FactsOf(const HtmlElement &element) {
    return {element.tag,          element.type,        element.name,      element.id,
            element.autocomplete, element.placeholder, element.ariaLabel, element.label,
            element.textBefore,   element.maxLength};
}

QStringList ElementSuggestions(const HtmlForm &form) {
    QList<FieldFacts> facts;
    facts.reserve(form.elements.size());
    for (const HtmlElement &element : form.elements)
        facts.append(FactsOf(element));
    return SuggestVariables(facts);
}

QStringList FormSuggestions(const HtmlForm &form) {
    const QStringList all = ElementSuggestions(form);
    QStringList listed;
    for (qsizetype i : ListedPositions(form))
        listed.append(all[i]);
    return listed;
}

int FindElement(const HtmlForm &form, const QString &fieldName) {
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].name == fieldName)
            return int(i);
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (form.elements[i].id == fieldName)
            return int(i);
    return -1;
}

namespace {

bool SameText(const QString &a, const QString &b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// How well a choice fits the value asked for, best first.
enum class Fit { Value, Text, SameText, WordAtStart, None };

// The text without letter case and without spaces or punctuation at its ends.
QString Folded(const QString &text) {
    const auto loose = [](QChar c) { return c.isSpace() || c.isPunct(); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && loose(text[start]))
        ++start;
    while (end > start && loose(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toCaseFolded();
}

// A choice's own value counts only as it is; its shown text also ignoring
// case, spaces and punctuation, or by a whole word at its start ("Dr" for
// "Dr. Evil").
Fit FitOf(const QString &value, const QString &text, const QString &wanted) {
    if (value == wanted)
        return Fit::Value;
    if (text == wanted)
        return Fit::Text;
    const QString want = Folded(wanted);
    if (want.isEmpty())
        return Fit::None;
    const QString shown = Folded(text);
    if (shown == want)
        return Fit::SameText;
    if (shown.startsWith(want) && !shown[want.size()].isLetterOrNumber())
        return Fit::WordAtStart;
    return Fit::None;
}

// The best fitting of the choices (value, shown text): the first at the best
// fit, except that choices tied at a mere word at the start make none.
struct Pick {
    int index = -1;
    bool ambiguous = false;
};

Pick BestFit(const QList<std::pair<QString, QString>> &choices, const QString &wanted) {
    Fit best = Fit::None;
    Pick pick;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const Fit fit = FitOf(choices[i].first, choices[i].second, wanted);
        if (fit < best) {
            best = fit;
            pick = {int(i), false};
        } else if (fit == best && fit == Fit::WordAtStart) {
            pick.ambiguous = true;
        }
    }
    return pick.ambiguous ? Pick{-1, true} : pick;
}

// What a planned choice came to.
struct ChoiceOutcome {
    bool unmatched = false;
    bool ambiguous = false;
};

void Note(ChoiceOutcome &outcome, const Pick &pick) {
    outcome.ambiguous = outcome.ambiguous || pick.ambiguous;
    outcome.unmatched = outcome.unmatched || (pick.index < 0 && !pick.ambiguous);
}

// A multiple list takes one option for each item of the value.
ChoiceOutcome PlanSelect(FieldWrite &write, const ChoiceFacts &list) {
    QList<std::pair<QString, QString>> choices;
    for (const ChoiceOption &option : list.options)
        choices.append({option.value, option.text});
    const QStringList items = list.multiple ? write.value.split(';') : QStringList{write.value};
    ChoiceOutcome outcome;
    for (const QString &item : items) {
        if (list.multiple && item.trimmed().isEmpty())
            continue;
        const Pick pick = BestFit(choices, item);
        Note(outcome, pick);
        if (pick.index >= 0)
            write.select.append(list.options[pick.index]);
    }
    return outcome;
}

std::optional<bool> CheckStateFor(const HtmlElement &box, const QString &value) {
    static const QStringList checkedWords{"1", "on", "yes", "true", "checked", "x"};
    static const QStringList clearedWords{"0", "off", "no", "false", "unchecked", ""};
    const QString word = value.trimmed();
    if (checkedWords.contains(word, Qt::CaseInsensitive))
        return true;
    if (clearedWords.contains(word, Qt::CaseInsensitive))
        return false;
    if (SameText(box.choice.value, word))
        return true;
    return std::nullopt;
}

// The button of the radio group that the value names, by its value or its
// label text as a list's option is found.
Pick RadioFor(const HtmlForm &form, const QString &value, const QString &group) {
    QList<int> buttons;
    QList<std::pair<QString, QString>> choices;
    for (qsizetype i = 0; i < form.elements.size(); ++i)
        if (IsRadio(form.elements[i]) && form.elements[i].name == group) {
            buttons.append(int(i));
            choices.append({form.elements[i].choice.value, form.elements[i].choice.label});
        }
    Pick pick = BestFit(choices, value);
    if (pick.index >= 0)
        pick.index = buttons[pick.index];
    return pick;
}

// Plans the write that sets a choice to value. A value that matches nothing
// leaves the choice as it is and names it among the form's unmatched ones,
// one that several options fit only loosely among its ambiguous ones; a
// locked choice, or a list hidden from the user, is neither written nor named.
// A drop-down none of whose options fits awaits its options, locked or
// hidden too: an earlier choice may fill, enable and show it.
void PlanChoice(HtmlForm &form, int position, const QString &fieldName, const QString &value) {
    const HtmlElement &element = form.elements[position];
    FieldWrite write{form.index, position, fieldName, value};
    ChoiceOutcome outcome;
    if (IsRadio(element)) {
        write.key = element.name;
        const Pick pick = RadioFor(form, value, element.name);
        Note(outcome, pick);
        write.element = pick.index;
        write.checked = true;
    } else if (IsSelect(element)) {
        outcome = PlanSelect(write, element.choice);
        write.awaitOptions = outcome.unmatched && !outcome.ambiguous && write.select.isEmpty();
    } else {
        write.checked = CheckStateFor(element, value);
        outcome.unmatched = !write.checked.has_value();
    }
    const ChoiceFacts &target = form.elements[write.element >= 0 ? write.element : position].choice;
    const bool shown = !target.locked && !target.hidden;
    if (write.awaitOptions) {
        if (shown)
            form.unmatched.append(fieldName);
        write.address = element.address;
        form.writes.append(write);
        return;
    }
    if (!shown)
        return;
    if (outcome.ambiguous)
        form.ambiguous.append(fieldName);
    else if (outcome.unmatched)
        form.unmatched.append(fieldName);
    if (write.element >= 0 && (write.checked || !write.select.isEmpty())) {
        write.address = form.elements[write.element].address;
        form.writes.append(write);
    }
}

// Plans writing value into the element carrying fieldName: a text field, or
// with choices a choice too.
void PlanField(HtmlForm &form, const QString &fieldName, const QString &value, bool choices) {
    const int position = FindElement(form, fieldName);
    if (position < 0)
        return;
    const HtmlElement &element = form.elements[position];
    if (IsFillable(element))
        form.writes.append({form.index, position, fieldName, value, {}, {}, element.address});
    else if (choices && IsListed(element, form.listing))
        PlanChoice(form, position, fieldName, value);
}

// The form and position of the list a waiting write is for: the element at
// its address, else (the page put a new list in its place) the drop-down of
// its key in the same form.
std::optional<std::pair<HtmlForm *, int>> WaitingList(HtmlDocument &document,
                                                      const FieldWrite &write) {
    for (HtmlForm &form : document.forms)
        for (qsizetype i = 0; i < form.elements.size(); ++i)
            if (form.elements[i].address == write.address)
                return std::pair(&form, int(i));
    for (HtmlForm &form : document.forms) {
        const int position = form.index == write.form ? FindElement(form, write.key) : -1;
        if (position >= 0 && IsSelect(form.elements[position]))
            return std::pair(&form, position);
    }
    return std::nullopt;
}

} // namespace

void SetField(HtmlForm &form, const QString &fieldName, const QString &value) {
    PlanField(form, fieldName, value, true);
}

void PlanWaitingChoices(HtmlDocument *document, const QList<FieldWrite> &waiting) {
    for (const FieldWrite &write : waiting)
        if (const auto list = WaitingList(*document, write))
            PlanChoice(*list->first, list->second, write.key, write.value);
}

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
    FillForms(document, Sites.at(siteindex), profileindex);
}

void FillForms(HtmlDocument *document, const TStringsite &site, int profileindex) {
    ForEachForm(document, [&](HtmlForm &form) {
        try {
            fillForm(form, site, profileindex);
        } catch (const std::exception &) {
            // A failing form is given up; the next one starts afresh.
        }
    });
}

// The origin of a web address, the default port spelt out.
static QString OriginOf(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(port);
}

bool SendsToAnotherOrigin(const HtmlForm &form, const QString &pageAddress) {
    const QUrl action(form.action);
    // An action without a host (none, "javascript:") sends nowhere else.
    if (action.host().isEmpty())
        return false;
    return OriginOf(action) != OriginOf(QUrl(pageAddress));
}

// The first password box named passfield, else the first with that id.
static int FindPasswordBox(const HtmlForm &form, const QString &passfield) {
    for (const QString HtmlElement::*key : {&HtmlElement::name, &HtmlElement::id})
        for (qsizetype i = 0; i < form.elements.size(); ++i)
            if (form.elements[i].*key == passfield && IsPasswordInput(form.elements[i]))
                return int(i);
    return -1;
}

int FillLoginWith(HtmlDocument *document, const QString &userfield, const QString &passfield,
                  const QString &username, const QString &password) {
    int withheld = 0;
    // The user name goes into text fields only; the password into password
    // boxes only, and never into a form that sends it to another origin.
    ForEachForm(document, [&](HtmlForm &form) {
        PlanField(form, userfield, username, false);
        const int box = FindPasswordBox(form, passfield);
        if (box < 0)
            return;
        if (SendsToAnotherOrigin(form, document->url))
            ++withheld;
        else
            form.writes.append(
                {form.index, box, passfield, password, {}, {}, form.elements[box].address});
    });
    return withheld;
}

int FillLogin(HtmlDocument *document, const TStringsite &site) {
    return FillLoginWith(document, site.userfield, site.passfield, site.username, site.password);
}

QStringList MissingFields(const HtmlDocument &document, const QStringList &names) {
    QStringList missing;
    for (const QString &name : names) {
        const bool onPage =
            document.looseKeys.contains(name) ||
            std::any_of(document.forms.begin(), document.forms.end(),
                        [&](const HtmlForm &form) { return FindElement(form, name) >= 0; });
        if (!name.isEmpty() && !onPage && !missing.contains(name))
            missing.append(name);
    }
    return missing;
}

// The status line has room for a few names; the rest are counted.
static QString ShortList(const QStringList &names) {
    constexpr qsizetype Shown = 3;
    if (names.size() <= Shown + 1)
        return names.join(QStringLiteral(", "));
    return names.first(Shown).join(QStringLiteral(", ")) +
           QStringLiteral(" and %1 more").arg(names.size() - Shown);
}

static QString Quoted(const QStringList &names) {
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(u'\'' + name + u'\'');
    return quoted.join(QStringLiteral(", "));
}

QString FillSummary(int written, const QStringList &unmatched, const QStringList &ambiguous,
                    const QStringList &missing) {
    QString text = written == 1 ? QStringLiteral("Filled 1 field")
                                : QStringLiteral("Filled %1 fields").arg(written);
    if (!unmatched.isEmpty())
        text += QStringLiteral("; no option matched for ") + Quoted(unmatched);
    if (!ambiguous.isEmpty())
        text += QStringLiteral("; several options fit ") + Quoted(ambiguous) +
                QStringLiteral(", none was chosen");
    if (!missing.isEmpty())
        text += QStringLiteral("; not on this page: ") + ShortList(missing);
    return text;
}
